#pragma once

#include <vector>

// A grid of doubles the size of a picture, for building the smoke in layers
// that are blurred and mixed before they become colour.
class ScalarField {
public:
    ScalarField(int width, int height) : m_width(width), m_height(height), m_values(static_cast<std::size_t>(width) * height) {}

    int width() const { return m_width; }
    int height() const { return m_height; }
    double &at(int x, int y) { return m_values[static_cast<std::size_t>(y) * m_width + x]; }
    double at(int x, int y) const { return m_values[static_cast<std::size_t>(y) * m_width + x]; }

    // Separable Gaussian blur; the picture's edge pixels repeat outwards so
    // the borders neither darken nor brighten.
    void blur(double sigma);

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<double> m_values;
};
