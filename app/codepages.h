#pragma once

#include <thread>

// Maps the toolkit's widget and drawing code into the process on a thread of its own while the
// start goes on: the first windows run through much of that code for the first time, and every
// first touch of one of its pages stops the start for a page fault. Only code the system already
// holds in memory is mapped (on a cold start the pages are read as the program reaches them, as
// before), and nothing is changed: the pages stay the libraries' own, shared with other programs.
class ToolkitCodeMapping
{
public:
    ToolkitCodeMapping();
    // Waits for the thread.
    ~ToolkitCodeMapping();
    ToolkitCodeMapping(const ToolkitCodeMapping &) = delete;
    ToolkitCodeMapping &operator=(const ToolkitCodeMapping &) = delete;

private:
    std::thread m_thread;
};
