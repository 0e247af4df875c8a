/*
 * Blurs the grid in two one-dimensional passes, rows into a temporary and then columns back into
 * the field, which costs far less than a full square kernel.
 */
#include "ScalarField.h"

#include <algorithm>
#include <cmath>

void ScalarField::blur(double sigma)
{
    if (sigma <= 0.0 || m_values.empty())
        return;
    // Beyond three sigma the weights are negligible; sigma 3.2 gives radius 10 and 21 weights.
    const int radius = static_cast<int>(std::ceil(sigma * 3.0));
    std::vector<double> kernel(static_cast<std::size_t>(2 * radius + 1));
    double sum = 0.0;
    for (int i = -radius; i <= radius; ++i) {
        kernel[static_cast<std::size_t>(i + radius)] = std::exp(-0.5 * i * i / (sigma * sigma));
        sum += kernel[static_cast<std::size_t>(i + radius)];
    }
    // Weights summing to 1 leave a constant field unchanged.
    for (double &k : kernel)
        k /= sum;

    // Blurring in place would feed already blurred values to later pixels.
    std::vector<double> tmp(m_values.size());
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            double acc = 0.0;
            for (int i = -radius; i <= radius; ++i)
                acc += kernel[static_cast<std::size_t>(i + radius)] * at(std::clamp(x + i, 0, m_width - 1), y);
            tmp[static_cast<std::size_t>(y) * m_width + x] = acc;
        }
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            double acc = 0.0;
            for (int i = -radius; i <= radius; ++i)
                acc += kernel[static_cast<std::size_t>(i + radius)]
                     * tmp[static_cast<std::size_t>(std::clamp(y + i, 0, m_height - 1)) * m_width + x];
            at(x, y) = acc;
        }
}
