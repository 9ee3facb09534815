/*
 * Two promises tie the thread to the start: one tells waiters that the configuration is read, the
 * other tells the thread whether it may fill the font database.
 */
#include "fontconfigload.h"

#include <QFontDatabase>
#include <QStringList>

#include <fontconfig/fontconfig.h>

#include <system_error>

FontConfigLoad::FontConfigLoad() : m_readDone(m_read.get_future().share())
{
    try {
        m_thread = std::thread([this, application = m_application.get_future()]() mutable {
            FcInit();
            m_read.set_value();
            if (application.get())
                QFontDatabase::families();
        });
    } catch (const std::system_error &) {
        // No thread to spare: the toolkit reads the configuration when it first needs it.
        m_read.set_value();
    }
}

FontConfigLoad::~FontConfigLoad()
{
    finish();
}

void FontConfigLoad::applicationReady()
{
    // A promise takes one value; a second set_value would throw.
    if (m_applicationTold)
        return;
    m_applicationTold = true;
    m_application.set_value(true);
}

void FontConfigLoad::wait()
{
    m_readDone.wait();
}

void FontConfigLoad::finish()
{
    // Without an answer the thread would stay in get() and the join below would never return.
    if (!m_applicationTold) {
        m_applicationTold = true;
        m_application.set_value(false);
    }
    if (m_thread.joinable())
        m_thread.join();
}
