#include "startup.h"

#include "UnitOkno_glowne.h"
#include "orderformloader.h"
#include "zeznikapplication.h"

#include "desktop/pages/pagewindow.h"
#include "engine/forms/catalogue.h"

#include <QHelpEvent>
#include <QImage>
#include <QMdiSubWindow>
#include <QPaintEngine>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

#include <algorithm>
#include <cmath>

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

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget) const override
    {
        // The raster painter hands each gradient fill of more than about a hundred lines to its
        // worker threads and waits for them, and a tall scroll bar is such fills; on a busy
        // machine that wait is a page's slowest step. Painted in bands of fewer lines, each on
        // an image of its own, the same pixels come from this thread: the groove covers the
        // whole bar first, so nothing of a band depends on what lay beneath it. That holds for
        // the toolkit's own Fusion bars; any other style paints its bars as it always did.
        const qreal ratio =
            painter && painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const int band = std::max(1, int(64 / std::ceil(ratio)));
        if (control != CC_ScrollBar || !baseStyle() ||
            baseStyle()->name().compare(u"fusion"_s, Qt::CaseInsensitive) != 0 || !painter ||
            !painter->paintEngine() || painter->paintEngine()->type() != QPaintEngine::Raster ||
            painter->transform().type() > QTransform::TxTranslate ||
            option->rect.height() <= band) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const QRect whole = option->rect;
        for (int top = whole.top(); top <= whole.bottom(); top += band) {
            const int rows = std::min(band, whole.bottom() - top + 1);
            QImage piece(QSize(whole.width(), rows) * ratio, QImage::Format_ARGB32_Premultiplied);
            piece.setDevicePixelRatio(ratio);
            piece.fill(Qt::transparent);
            {
                QPainter piecePainter(&piece);
                piecePainter.setRenderHints(painter->renderHints());
                piecePainter.translate(-whole.left(), -top);
                QProxyStyle::drawComplexControl(control, option, &piecePainter, widget);
            }
            painter->drawImage(QPoint(whole.left(), top), piece);
        }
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

// What the first page a user opens would otherwise pay for, done while the program waits for
// the user after the set dialog: every page's definition read and parsed, one step at a time,
// and then a page of the set's return made and painted off screen, which brings in the page
// fonts and their glyphs. Each step is a few milliseconds at most, so a click in between waits
// for no more than that; nothing of it is shown and nothing touches the set.
class PageWarmUp : public QObject
{
public:
    explicit PageWarmUp(TFormOkno_glowne &window) : QObject(&window), m_window(window)
    {
        connect(&m_timer, &QTimer::timeout, this, &PageWarmUp::step);
        m_timer.start(0);
    }

private:
    void step()
    {
        const std::span<const PageInfo> pages = Pages();
        if (m_window.isEnding()) {
            finish();
        } else if (m_next < pages.size()) {
            PageWindow::definitions().preload(pages[m_next++].nameText());
        } else {
            paintReturnPage();
            finish();
        }
    }

    void paintReturnPage()
    {
        // The first form kinds are the returns; the set has one of them.
        const FormMask &mask = m_window.session().SetFormMask();
        QString page = u"PIT37a"_s;
        for (int kind = 0; kind < 4; ++kind) {
            if (MaskHolds(mask, kind))
                page = NazwyGlowne()[size_t(kind)];
        }
        QString error;
        std::unique_ptr<PageWindow> window = PageWindow::fromDefinition(page, page, &error);
        if (!window)
            return;
        // In a frame of its own, as the page windows stand in the main window's area: its title
        // bar's font and buttons come in as well. Neither is ever shown.
        QMdiSubWindow frame;
        frame.setWidget(window.release());
        frame.resize(frame.sizeHint());
        QImage image(frame.size(), QImage::Format_RGB32);
        frame.render(&image);
    }

    void finish()
    {
        m_timer.stop();
        deleteLater();
    }

    TFormOkno_glowne &m_window;
    QTimer m_timer;
    size_t m_next = 0;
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

    // The order form comes first, over the application's window; the program's windows are
    // made only once it has been left.
    m_applicationWindow = std::make_unique<QWidget>();
    m_applicationWindow->setObjectName(u"Application"_s);
    m_applicationWindow->setWindowTitle(QCoreApplication::applicationName());
    const quintptr handle = quintptr(m_applicationWindow->winId());
    if (!ShowOrderForm(m_messages, m_paths.installDir, handle, orderLibrary, m_beforeFirstText))
        return false;
    m_window =
        std::make_unique<TFormOkno_glowne>(m_paths, m_session, m_messages, m_settings, m_launcher);
    QObject::connect(m_window.get(), &TFormOkno_glowne::shown, m_window.get(),
                     [window = m_window.get()] { new PageWarmUp(*window); });
    return true;
}
