/*
 * Brings up one run of the program and takes it down again. The hint times and the error box are
 * set first, then the main window is built unshown, and the order form decides whether the run
 * goes on. The application object outlives a run, so what is attached to it is either installed
 * once or detached at the end.
 */
#include "startup.h"

#include "UnitOkno_glowne.h"
#include "orderformloader.h"
#include "zeznikapplication.h"

#include <QHelpEvent>
#include <QProxyStyle>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace {

class HintStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        // Zero milliseconds of delay; every other hint keeps the base style's answer.
        if (hint == SH_ToolTip_WakeUpDelay)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

class HintDuration : public QObject
{
public:
    using QObject::QObject;
    // Widgets without a hint text of their own get the event as usual. For the others, returning
    // true stops the widget from showing the hint again with the default duration.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || widget->toolTip().isEmpty())
            return false;
        const auto *help = static_cast<QHelpEvent *>(event);
        QToolTip::showText(help->globalPos(), widget->toolTip(), widget, {}, 30000);
        return true;
    }
};

} // namespace

void InstallHintTimes()
{
    // Once per application, however many runs it starts.
    if (!qApp || qApp->findChild<QObject *>(u"hintDuration"_s, Qt::FindDirectChildrenOnly))
        return;
    QApplication::setStyle(new HintStyle);
    auto *duration = new HintDuration(qApp);
    // The guard above looks for this name; without it each run would add another style and filter.
    duration->setObjectName(u"hintDuration"_s);
    qApp->installEventFilter(duration);
}

ZeznikProgram::ZeznikProgram(const ProgramPaths &paths, MessageService &service,
                             ProcessLauncher &launcher, const ZeznikSettings &settings)
    : m_paths(paths), m_messages(service), m_session(paths.programDir), m_launcher(launcher),
      m_settings(settings)
{ }

ZeznikProgram::~ZeznikProgram()
{
    // The application would otherwise keep a pointer to m_messages, which is destroyed right after
    // this body.
    if (auto *application = qobject_cast<ZeznikApplication *>(qApp))
        application->setMessages(nullptr);
}

bool ZeznikProgram::start(const QString &orderLibrary)
{
    QCoreApplication::setApplicationName(u"Fiskalo 2004"_s);
    InstallHintTimes();
    if (auto *application = qobject_cast<ZeznikApplication *>(qApp))
        application->setMessages(&m_messages);

    // The order form gets the main window's handle, so the window exists (unshown) before it.
    m_window =
        std::make_unique<TFormOkno_glowne>(m_paths, m_session, m_messages, m_settings, m_launcher);
    if (!ShowOrderForm(m_messages, m_paths.installDir, quintptr(m_window->winId()), orderLibrary)) {
        // Dropping the window makes mainWindow() return null after a failed start.
        m_window.reset();
        return false;
    }
    return true;
}
