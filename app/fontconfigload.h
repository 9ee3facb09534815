#pragma once

#include <future>
#include <thread>

// Reads the system's font configuration on a thread of its own while the application object
// comes up, and then fills the toolkit's font database from it: the first text the program
// measures would otherwise wait for both (dozens of configuration files, the font caches, every
// font installed). fontconfig reads its configuration once per process, but two threads that
// both ask before it is read both read it, so no text may be measured or drawn until wait() has
// returned; the toolkit guards its own database, so text measured while the thread is still
// filling it waits for that.
class FontConfigLoad
{
public:
    FontConfigLoad();
    // Waits for the thread.
    ~FontConfigLoad();
    FontConfigLoad(const FontConfigLoad &) = delete;
    FontConfigLoad &operator=(const FontConfigLoad &) = delete;

    // The application object exists: the thread may fill the font database once it has read
    // the configuration. Call finish() before the application object goes.
    void applicationReady();
    // Returns once the configuration is read.
    void wait();
    // Returns once the thread has ended; it fills nothing more after this.
    void finish();

private:
    std::promise<void> m_read;
    std::shared_future<void> m_readDone;
    std::promise<bool> m_application;
    bool m_applicationTold = false;
    std::thread m_thread;
};
