/*
 * Builds the print preview window around a TKLVPodglad and sends its reports to a printer or into
 * a PDF file. addPages renders the reports into the page display and Start then shows the first
 * page, so the pages have to be added first. Buttons, shortcuts and keys share the same few
 * methods: page moves go to m_control and are followed by updateIndicator, printing runs from
 * printClicked to printPages, saving from savePdfClicked to savePdf. m_printer serves rendering,
 * printing and PDF alike. The window closes itself after a print run.
 */
#include "desktop/print/podglad.h"

#include "desktop/print/klvpodglad.h"
#include "desktop/print/systemprinter.h"
#include "engine/print/klvrep.h"
#include "engine/print/pagetoreport.h"
#include "engine/print/pdfexport.h"
#include "engine/storage/setfile.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A run longer than this shows its progress while it prints.
constexpr int pagesWithoutProgress = 3;

// The button is made without a parent; adding the bar to the window's layout gives it one. An
// empty hint means no tool tip.
QToolButton *pictureButton(const QString &name, QStyle::StandardPixmap icon, const QString &hint)
{
    auto *button = new QToolButton;
    button->setObjectName(name);
    button->setIcon(QApplication::style()->standardIcon(icon));
    button->setToolTip(hint);
    return button;
}

// File names take no path separators nor characters that file systems refuse.
QString fileNameSafe(QString text)
{
    // Each refused character becomes one underscore, so "a/b" gives "a_b". Tabs and line breaks
    // fall below 0x20 and are replaced here, before simplified() trims the ends and joins runs of
    // spaces.
    for (QChar &c : text) {
        if (c.unicode() < 0x20 || QStringView(u"/\\:*?\"<>|").contains(c))
            c = u'_';
    }
    return text.simplified();
}

} // namespace

QString SuggestedPdfName(const QString &setPath)
{
    // The list line of the set, "KOWALSKI JAN (PIT-37)", as a file name: "KOWALSKI JAN PIT-37.pdf".
    QString name = SetDisplayName(setPath);
    name.remove(u'(').remove(u')');
    name = fileNameSafe(name);
    // "bez nazwy" is 9 characters long, and mid(9) keeps what follows it. For a set file
    // "0012.ini", "bez nazwy PIT-37" becomes "Zestaw 0012 PIT-37", so unnamed sets still get
    // different file names.
    if (name.startsWith(u"bez nazwy"_s))
        name = u"Zestaw %1"_s.arg(QFileInfo(setPath).completeBaseName()) + name.mid(9);
    // Cleaned a second time, because the base name of the set file may have just been put in.
    name = fileNameSafe(name);
    if (name.isEmpty())
        name = u"Zeznanie"_s;
    return name + u".pdf"_s;
}

// The result of exec() is not needed: the dialog itself writes accepted settings into the printer
// it was given. printClicked asks RunPrinter() for its printer too.
void ShowPageSetup(QWidget *parent)
{
    QPageSetupDialog dialog(&RunPrinter(), parent);
    dialog.setObjectName(u"PageSetupDialog"_s);
    dialog.setWindowTitle(u"Ustawienia drukarki"_s);
    dialog.exec();
}

QString PdfFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The system can name a documents folder that does not exist; the home folder is used then.
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

// WA_DeleteOnClose makes closing the window delete it, so it has to be created with new, and
// callers must not hold on to it after it has closed.
TPrevForm::TPrevForm(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint),
      m_printer(std::make_unique<TKLVPrinter>())
{
    setObjectName(u"PrevForm"_s);
    setWindowTitle(u"Podgląd wydruku"_s);
    setAttribute(Qt::WA_DeleteOnClose);

    m_zoomButton = new QToolButton;
    m_zoomButton->setObjectName(u"spbzoom"_s);
    m_zoomButton->setText(u"%"_s);
    m_zoomButton->setIcon(QIcon(MagnifierCursor(u"LUPA"_s).pixmap()));
    m_zoomButton->setToolTip(u"powiększenie (Ctrl++ / Ctrl+−)"_s);
    m_zoomMenu = new QMenu(this);
    m_zoomMenu->setObjectName(u"ZoomMenu"_s);
    for (int zoom : {200, 150, 100, 75, 50}) {
        QAction *item = m_zoomMenu->addAction(QString::number(zoom));
        // m_control is created further down; the lambda reads the member only when the item is
        // chosen, so the order does no harm.
        connect(item, &QAction::triggered, this, [this, zoom] { m_control->SetZoom(zoom); });
    }
    connect(m_zoomButton, &QToolButton::clicked, this, [this] {
        // geometry() is relative to the button's parent, which is this window once the layout has
        // taken the button in, so the window's mapToGlobal fits. The menu opens 10 pixels right of
        // and 30 below the button's corner.
        m_zoomMenu->popup(mapToGlobal(m_zoomButton->geometry().topLeft() + QPoint(10, 30)));
    });

    QToolButton *first = pictureButton(u"spbPierwsza"_s, QStyle::SP_MediaSkipBackward, {});
    QToolButton *previous = pictureButton(u"spbPop"_s, QStyle::SP_MediaSeekBackward, {});
    QToolButton *next = pictureButton(u"spbNast"_s, QStyle::SP_MediaSeekForward, {});
    QToolButton *last = pictureButton(u"spbOstatni"_s, QStyle::SP_MediaSkipForward, {});
    m_print = new QPushButton(u"Drukuj ..."_s);
    m_print->setObjectName(u"spDrukuj"_s);
    m_savePdf = new QPushButton(u"Zapisz PDF…"_s);
    m_savePdf->setObjectName(u"spZapiszPdf"_s);
    // The printer's paper and margins can be changed here too, before "Drukuj ...".
    auto *setup = new QPushButton(u"Ustawienia drukarki..."_s);
    setup->setObjectName(u"spUstawieniaDrukarki"_s);
    connect(setup, &QPushButton::clicked, this, [this] { ShowPageSetup(this); });
    auto *exit = new QPushButton(u"Wyjście"_s);
    exit->setObjectName(u"SpeedButton1"_s);
    m_print->setToolTip(u"Drukuj (Ctrl+P)"_s);
    m_savePdf->setToolTip(u"Zapisz jako dokument PDF (Ctrl+S)"_s);
    exit->setToolTip(u"Zamknij podgląd (Esc)"_s);
    // Every control is reached by Tab, and Enter presses the focused button as Space does.
    for (QPushButton *button : {m_print, m_savePdf, setup, exit})
        button->setAutoDefault(true);

    auto *top = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{m_zoomButton, first, previous, next, last,
                                                       m_print, setup, m_savePdf})
        top->addWidget(w);
    top->addStretch();
    top->addWidget(exit);

    m_control = new TKLVPodglad;
    // Both the scroll area and its viewport are watched, since either can receive key events and
    // would scroll by its own rules before handleKey had a say.
    m_control->installEventFilter(this);
    m_control->viewport()->installEventFilter(this);

    m_label2 = new QLabel(u"Lewy przycisk myszy : powiększenie           Prawy przycisk myszy : "
                          "pomniejszenie"_s);
    m_label2->setObjectName(u"Label2"_s);
    m_label1 = new QLabel;
    m_label1->setObjectName(u"Label1"_s);
    m_label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_label2);
    bottom->addStretch();
    bottom->addWidget(m_label1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_control, 1);
    layout->addLayout(bottom);

    // Plain function pointers rather than member pointers: GCC's sanitizer build takes a
    // member pointer captured by value for uninitialised.
    using Move = void (*)(TKLVPodglad &);
    // Turns a page move into a slot that also refreshes the page label. The inner lambda copies
    // the pointer and this, so it stays valid after the constructor returns.
    const auto step = [this](Move move) {
        return [this, move] {
            move(*m_control);
            updateIndicator();
        };
    };
    connect(first, &QToolButton::clicked, this, step([](TKLVPodglad &c) { c.FirstPage(); }));
    connect(previous, &QToolButton::clicked, this, step([](TKLVPodglad &c) { c.PreviousPage(); }));
    connect(next, &QToolButton::clicked, this, step([](TKLVPodglad &c) { c.NextPage(); }));
    connect(last, &QToolButton::clicked, this, step([](TKLVPodglad &c) { c.LastPage(); }));
    connect(m_print, &QPushButton::clicked, this, &TPrevForm::printClicked);
    connect(m_savePdf, &QPushButton::clicked, this, &TPrevForm::savePdfClicked);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    setFocusPolicy(Qt::StrongFocus);

    // In the order they stand on the bar.
    QWidget *order[] = {m_zoomButton, first, previous,  next, last,
                        m_print,      setup, m_savePdf, exit, m_control};
    // setTabOrder works only on widgets of one window, so the chain is built after the layouts
    // have given them all their parent.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // The action must be added to the window, or its keys would not work. With WindowShortcut they
    // then work whichever control in the window has the focus.
    const auto shortcut = [this](const QString &name, QList<QKeySequence> keys, auto slot) {
        auto *action = new QAction(this);
        action->setObjectName(name);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
    };
    shortcut(u"actionPrint"_s, {QKeySequence(Qt::CTRL | Qt::Key_P)}, [this] { printClicked(); });
    shortcut(u"actionSavePdf"_s, {QKeySequence(Qt::CTRL | Qt::Key_S)},
             [this] { savePdfClicked(); });
    // Ctrl++ needs Shift on most keyboards; Ctrl+= is the same key without it.
    shortcut(u"actionZoomIn"_s,
             {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
             [this] { m_control->ZoomStep(1); });
    shortcut(u"actionZoomOut"_s, {QKeySequence(Qt::CTRL | Qt::Key_Minus)},
             [this] { m_control->ZoomStep(-1); });
}

TPrevForm::~TPrevForm() = default;

// The reports are gathered first because ContinuationOf needs the total before the first one is
// rendered. Entries without a report are skipped and not counted: five entries with one empty give
// positions 0 to 3 of 4. The display shares ownership of each report, so printing and PDF can use
// them after the list is gone.
void TPrevForm::addPages(const TLista_Stron &list)
{
    QList<std::shared_ptr<TPageForm>> reports;
    for (int i = 0; i < list.count(); ++i) {
        if (list.at(i)->report)
            reports.append(list.at(i)->report);
    }
    TKLVPrinter &printer = *m_printer;
    for (qsizetype i = 0; i < reports.size(); ++i) {
        m_control->addReport(reports.at(i));
        RenderReport(*reports.at(i), m_control->pages(),
                     ContinuationOf(int(i), int(reports.size())), printer);
    }
}

// Call it after addPages: ResetView ignores page 1 while there are no pages. The mode decides in
// printPages between printing the reports anew (0) and printing the recorded pictures (any other
// value).
void TPrevForm::Start(int printMode)
{
    m_printMode = printMode;
    m_control->ResetView();
    updateIndicator();
}

void TPrevForm::updateIndicator()
{
    m_label1->setText(
        u"Strona : %1/%2"_s.arg(m_control->currentPage()).arg(m_control->PageCount()));
}

// The range is clamped to the reports there are: 0 to 999 with four reports gives 1 to 4 and a
// count of 4, enough for the progress window. The device is put into m_printer for the run and the
// previous one is restored before closing. A KLVPrinterError is shown to the user and the window
// closes all the same.
void TPrevForm::printPages(int from, int to, int copies, PrinterDevice &device)
{
    const auto &reports = m_control->reports();
    from = std::max(1, from);
    to = std::min(to, int(reports.size()));
    const int count = to - from + 1;
    std::unique_ptr<QProgressDialog> progress;
    if (count > pagesWithoutProgress) {
        // The null button text leaves out the cancel button, so the run cannot be stopped from
        // here.
        progress = std::make_unique<QProgressDialog>(u"Drukowanie..."_s, QString(), 0, count, this);
        progress->setWindowTitle(u"Podgląd wydruku"_s);
        progress->setMinimumDuration(0);
    }
    TKLVPrinter &printer = *m_printer;
    PrinterDevice *previous = printer.printerDevice();
    printer.setPrinterDevice(&device);
    auto *system = dynamic_cast<SystemPrinterDevice *>(&device);
    // Reports going to a file form one continuous run: pages 3 to 5 pass positions 0, 1 and 2 of
    // 3. On another device, or one that is not a SystemPrinterDevice, each report is printed as
    // Single.
    const bool oneJob = system && system->printsToFile();
    try {
        if (m_printMode == 0) {
            for (int page = from; page <= to; ++page) {
                if (progress) {
                    progress->setValue(page - from);
                    // The loop keeps control away from the event loop, so pending events are
                    // handled here to let the progress window paint.
                    QCoreApplication::processEvents();
                }
                PrintReport(*reports.at(size_t(page - 1)), printer,
                            oneJob ? ContinuationOf(page - from, count) : Continuation::Single);
            }
        } else {
            // PrintPictures takes the job title from the control, so it is set before the first
            // copy.
            m_control->setTitle(windowTitle());
            // Each copy is a separate PrintPictures call and so its own job; a copy count of 0
            // still prints one.
            for (int copy = 0; copy < std::max(1, copies); ++copy)
                m_control->PrintPictures(from, to, device, printer.orientation());
        }
    } catch (const KLVPrinterError &error) {
        // The open document is ended before the message box, which waits for the user.
        printer.EndDoc();
        QMessageBox::critical(this, u"Informacja - Błąd"_s, QString::fromLatin1(error.what()));
    }
    printer.setPrinterDevice(previous);
    if (progress)
        progress->setValue(count);
    // Closing schedules the deletion of this window, so this stays the last step. PrintPictures
    // has lowered its printing flag by now, so closeEvent lets it through.
    close();
}

// The dialog opens with the full range set. Its page numbers are read only when the user chose a
// range; otherwise every page is printed. A device in m_device takes the place of the run's
// printer device, although range and copies still come from the dialog's printer.
void TPrevForm::printClicked()
{
    QPrinter &systemPrinter = RunPrinter();
    QPrintDialog dialog(&systemPrinter, this);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    dialog.setMinMax(1, m_control->PageCount());
    dialog.setFromTo(1, m_control->PageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    int from = 1, to = m_control->PageCount();
    if (systemPrinter.printRange() == QPrinter::PageRange) {
        from = systemPrinter.fromPage();
        to = systemPrinter.toPage();
    }
    PrinterDevice &device = m_device ? *m_device : RunPrinterDevice();
    printPages(from, to, systemPrinter.copyCount(), device);
}

// Writes from the reports, not from the recorded pictures. The raw pointers are borrowed for the
// call, while the control keeps the reports alive. On false, savePdfClicked shows the text left in
// error.
bool TPrevForm::savePdf(const QString &fileName, QString *error)
{
    QList<TPageForm *> reports;
    for (const auto &report : m_control->reports())
        reports.append(report.get());
    return WriteReportsToPdf(reports, fileName, windowTitle(), *m_printer, error);
}

void TPrevForm::savePdfClicked()
{
    QFileDialog dialog(this, u"Zapisz PDF"_s, PdfFolder(), u"Dokument PDF (*.pdf)"_s);
    dialog.setObjectName(u"SavePdfDialog"_s);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension still gives a PDF file that opens as one.
    dialog.setDefaultSuffix(u"pdf"_s);
    dialog.selectFile(m_pdfName.isEmpty() ? u"Zeznanie.pdf"_s : m_pdfName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QString fileName = dialog.selectedFiles().constFirst();
    // The default suffix is added only to names without one, so "zeznanie.v2" arrives unchanged
    // and becomes "zeznanie.v2.pdf" here. "ZEZNANIE.PDF" stays as it is.
    if (!fileName.endsWith(u".pdf"_s, Qt::CaseInsensitive))
        fileName += u".pdf"_s;
    QString error;
    if (!savePdf(fileName, &error))
        QMessageBox::warning(this, u"Informacja"_s, error);
}

// Returns true when the key is used up, which stops it from reaching the scroll area. Page keys
// leave the switch by break and so refresh the page label; arrows scroll within the page and
// return at once.
bool TPrevForm::handleKey(int key)
{
    switch (key) {
    case Qt::Key_Escape:
        close();
        return true;
    case Qt::Key_PageUp:
        m_control->PreviousPage();
        break;
    case Qt::Key_PageDown:
        m_control->NextPage();
        break;
    case Qt::Key_End:
        m_control->LastPage();
        break;
    case Qt::Key_Home:
        m_control->FirstPage();
        break;
    case Qt::Key_Left:
        scrollBy(true, -8);
        return true;
    case Qt::Key_Up:
        scrollBy(false, -8);
        return true;
    case Qt::Key_Right:
        scrollBy(true, 8);
        return true;
    case Qt::Key_Down:
        scrollBy(false, 8);
        return true;
    default:
        return false;
    }
    updateIndicator();
    return true;
}

// Near an end the bar jumps right to it instead of leaving a short rest: going back, 11 gives 3
// but 10 gives 0; going forward with a maximum of 100, 91 gives 99 and 92 gives 100.
void TPrevForm::scrollBy(bool horizontal, int step)
{
    QScrollBar *bar =
        horizontal ? m_control->horizontalScrollBar() : m_control->verticalScrollBar();
    const int position = bar->value();
    if (step < 0)
        bar->setValue(position <= 10 ? 0 : position + step);
    else
        bar->setValue(position >= bar->maximum() - 8 ? bar->maximum() : position + step);
}

// Serves keys that arrive at the window itself or that a focused child has passed up; those of the
// scroll area come through eventFilter first.
void TPrevForm::keyPressEvent(QKeyEvent *event)
{
    if (!handleKey(event->key()))
        QWidget::keyPressEvent(event);
}

bool TPrevForm::eventFilter(QObject *watched, QEvent *event)
{
    // The window sees the keys before the scrolling area does.
    if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent *>(event)->key()))
        return true;
    return QWidget::eventFilter(watched, event);
}

void TPrevForm::closeEvent(QCloseEvent *event)
{
    // The flag is up only inside PrintPictures. Closing then would delete the window while its
    // pages are still being painted, so the request is refused with a beep.
    if (m_control->isPrinting()) {
        QApplication::beep();
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}
