#pragma once

#include "app/processlauncher.h"

// Starts nothing and opens nothing, and says it did: for tests that never look at what the
// program would start.
class NoLauncher final : public ProcessLauncher
{
public:
    bool startDetached(const QString &, const QStringList &, const QProcessEnvironment &) override
    {
        return true;
    }
    bool openUrl(const QUrl &) override { return true; }
};
