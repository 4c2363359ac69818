#pragma once
#include "core/NkExceptionGuard.h"

#include <functional>
#include <utility>

// The main form's servers and timers off while a long run works, and on again
// however the run ends. Switching them on runs from a destructor, which may not
// raise: what fails there is reported, and the run's own end goes on.
class NkServersOffForRun
{
public:
    // An empty `switchServers` leaves the servers alone.
    explicit NkServersOffForRun(std::function<void(bool)> switchServers) : m_switch(std::move(switchServers))
    {
        if (m_switch)
            m_switch(false);
    }
    ~NkServersOffForRun()
    {
        if (m_switch)
            nkGuard([this] { m_switch(true); });
    }
    NkServersOffForRun(const NkServersOffForRun &) = delete;
    NkServersOffForRun &operator=(const NkServersOffForRun &) = delete;

private:
    std::function<void(bool)> m_switch;
};
