#pragma once

// "Podgląd wydruku": the pages of a print run one at a time, with zoom, page buttons and keys,
// printing ("Drukuj ...") and saving as PDF ("Zapisz PDF…").

#include <QString>
#include <QWidget>

#include <memory>

class QLabel;
class QMenu;
class QToolButton;
class QPushButton;
class PrinterDevice;
class TKLVPodglad;
class TKLVPrinter;
class TLista_Stron;

class TPrevForm : public QWidget
{
    Q_OBJECT

public:
    explicit TPrevForm(QWidget *parent = nullptr);
    ~TPrevForm() override;

    // Renders every report of the list into the control's pages, in order, as one run.
    void addPages(const TLista_Stron &list);
    // Print mode 0 lays each page's report out again on the printer, 1 prints the pictures.
    void Start(int printMode);

    TKLVPodglad *control() const { return m_control; }
    QLabel *pageIndicator() const { return m_label1; }
    int printMode() const { return m_printMode; }

    // The pages from .. to (1-based) on device as "Drukuj ..." does after its dialog, then the
    // preview closes. Mode 0: one job per page, except on a printer writing to a file, where
    // the pages share one job so that the file holds all of them.
    void printPages(int from, int to, int copies, PrinterDevice &device);
    // The same pages laid out again into a PDF file; false with the reason.
    bool savePdf(const QString &fileName, QString *error);

    // The name "Zapisz PDF…" proposes ("KOWALSKI JAN PIT-37.pdf").
    void setPdfName(const QString &fileName) { m_pdfName = fileName; }
    QString pdfName() const { return m_pdfName; }

    // Where printing goes when not to the program's printer (tests).
    void setPrinterDevice(PrinterDevice *device) { m_device = device; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void updateIndicator();
    void printClicked();
    void savePdfClicked();
    bool handleKey(int key);
    void scrollBy(bool horizontal, int step);

    TKLVPodglad *m_control;
    QLabel *m_label1;
    QLabel *m_label2;
    QToolButton *m_zoomButton;
    QMenu *m_zoomMenu;
    QPushButton *m_print;
    QPushButton *m_savePdf;
    PrinterDevice *m_device = nullptr;
    // The printer object of this preview's run: pages laid out again for print or PDF use it.
    std::unique_ptr<TKLVPrinter> m_printer;
    int m_printMode = 0;
    QString m_pdfName;
};

// The PDF name for the set at setPath: its person and kind ("KOWALSKI JAN PIT-37.pdf"), or the
// set's number for a set without a name ("Zestaw 3 PIT-37.pdf").
QString SuggestedPdfName(const QString &setPath);
// "Ustawienia drukarki" (the main window's and the preview's): the page set-up of the run's
// printer, with an OK; a print dialog there would offer a "Drukuj" that prints nothing.
void ShowPageSetup(QWidget *parent);
// Where a PDF is proposed: the user's documents folder, or home when there is none.
QString PdfFolder();
