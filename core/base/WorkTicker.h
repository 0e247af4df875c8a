#pragma once

#include <cstddef>
#include <functional>

namespace brisano {

// Counts bytes of work and calls onTick after every `every` bytes, so a long
// run can let the window repaint without handing it control for long.
class WorkTicker
{
public:
    static constexpr std::size_t kDefaultEvery = std::size_t{32} << 20;

    explicit WorkTicker(std::function<void()> onTick, std::size_t every = kDefaultEvery)
        : m_onTick(std::move(onTick)), m_every(every == 0 ? 1 : every)
    {
    }

    void advance(std::size_t bytes)
    {
        m_pending += bytes;
        if (m_pending >= m_every)
            tick();
    }

    void tick()
    {
        m_pending = 0;
        if (m_onTick)
            m_onTick();
    }

private:
    std::function<void()> m_onTick;
    std::size_t m_every = kDefaultEvery;
    std::size_t m_pending = 0;
};

} // namespace brisano
