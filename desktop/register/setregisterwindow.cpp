/*
 * Shows the sets of a folder as a table that can be sorted, filtered, exported and used to open a
 * set. ReadRegister supplies the rows, the model turns them into texts and sort values, and a
 * proxy between model and view does the sorting and filtering. Rows seen in the table are
 * therefore proxy rows and must go through mapToSource before they index the model's list. Folder
 * changes start a short timer whose timeout calls reload, the same method the constructor and the
 * refresh button use. Opening is left to whoever receives openRequested.
 */
#include "setregisterwindow.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemWatcher>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QTableView>
#include <QThread>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The reset makes the view drop its current line and the proxy rebuild its mapping, which is why
// reload notes the current file beforehand and looks for it again afterwards.
void SetRegisterModel::setRows(QList<RegisterRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int SetRegisterModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int SetRegisterModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// Alignment, tooltip and sort value are answered first, and what remains is the displayed text. A
// row with a non-empty problem is unreadable: it shows the problem in place of the name and leaves
// the message count blank.
QVariant SetRegisterModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const RegisterRow &row = m_rows.at(index.row());
    const bool readable = row.problem.isEmpty();
    if (role == Qt::TextAlignmentRole) {
        const bool number = index.column() == NumberColumn || index.column() == BalanceColumn ||
            index.column() == MessagesColumn;
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    if (role == Qt::ToolTipRole)
        return readable ? QVariant() : QVariant(row.problem);
    // Typed values let the proxy compare by magnitude, so set 10 comes after set 9, while as text
    // it would come before.
    if (role == SortRole) {
        switch (index.column()) {
        case NumberColumn:
            return row.number;
        case BalanceColumn:
            // Amounts to pay above zero, refunds below it.
            return qlonglong((row.toPay - row.overpaid).units());
        case MessagesColumn:
            // An unreadable row has no count, and -1 puts it below a row with 0 messages.
            return readable ? row.messages : -1;
        case ChangedColumn:
            return row.lastChange;
        default:
            // The remaining columns sort by their displayed text in lower case, so capitals do not
            // separate names.
            return data(index, Qt::DisplayRole).toString().toLower();
        }
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case NumberColumn:
        return row.number;
    case NameColumn:
        if (!readable)
            return u"(uszkodzony) "_s + row.problem;
        return row.name.isEmpty() ? u"bez nazwy"_s : row.name;
    case TaxNumberColumn:
        return row.taxNumber;
    case KindColumn:
        return RegisterKindText(row);
    case MethodColumn:
        return RegisterMethodText(row);
    case BalanceColumn:
        return RegisterBalanceText(row);
    case MessagesColumn:
        return readable ? QVariant(row.messages) : QVariant();
    case ChangedColumn:
        return row.lastChange.toString(u"yyyy-MM-dd HH:mm"_s);
    case BackupColumn:
        return row.hasBackup ? u"tak"_s : u"nie"_s;
    default:
        return {};
    }
}

QVariant SetRegisterModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The captions follow the order of the Column enum, so a new column needs its caption at the
    // same position; value() gives an empty string past the end.
    static const QStringList captions{
        u"Nr"_s,         u"Nazwisko i imię"_s,      u"NIP"_s,
        u"Rodzaj"_s,     u"Sposób opodatkowania"_s, u"Do zapłaty / nadpłata"_s,
        u"Komunikaty"_s, u"Ostatnia zmiana"_s,      u"Kopia"_s};
    return captions.value(section);
}

namespace {

// Text typed into the filter matches any column of a row, whatever the letters' case.
class RegisterFilter : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setText(const QString &text)
    {
        // Blank input trims to an empty text, which lets every row through.
        m_text = text.trimmed();
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override
    {
        const QString &wanted = m_text;
        if (wanted.isEmpty())
            return true;
        const QAbstractItemModel *source = sourceModel();
        for (int column = 0; column < source->columnCount(sourceParent); ++column) {
            // data() without a role gives the displayed text, so dates are matched in their
            // yyyy-MM-dd form and typing "tak" also finds rows by their backup column.
            const QString text = source->index(sourceRow, column, sourceParent).data().toString();
            if (text.contains(wanted, Qt::CaseInsensitive))
                return true;
        }
        return false;
    }

private:
    QString m_text;
};

} // namespace

SetRegisterWindow::SetRegisterWindow(const QString &saveDir, QWidget *parent)
    : QDialog(parent), m_saveDir(saveDir), m_model(new SetRegisterModel(this)),
      m_proxy(new RegisterFilter(this)), m_table(new QTableView(this)),
      m_filter(new QLineEdit(this)), m_summary(new QLabel(this)),
      m_watcher(new QFileSystemWatcher(this))
{
    setObjectName(u"SetRegister"_s);
    setWindowTitle(u"Rejestr zestawów"_s);
    resize(1100, 560);

    m_proxy->setSourceModel(m_model);
    m_proxy->setSortRole(SetRegisterModel::SortRole);
    m_table->setObjectName(u"RegisterTable"_s);
    m_table->setModel(m_proxy);
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(SetRegisterModel::NumberColumn, Qt::AscendingOrder);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->setWordWrap(false);
    // Each column as wide as its head and its lines (the first few hundred are measured, so a
    // large office's register opens as fast as a small one's); the names take what is left.
    QHeaderView *header = m_table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(SetRegisterModel::NameColumn, QHeaderView::Stretch);
    header->setResizeContentsPrecision(300);
    connect(m_table, &QTableView::doubleClicked, this, [this] { openCurrent(); });

    m_filter->setObjectName(u"RegisterFilter"_s);
    m_filter->setPlaceholderText(u"Szukaj (nazwisko, NIP, rodzaj, ...)"_s);
    m_filter->setClearButtonEnabled(true);
    // The cast holds because the constructor creates m_proxy as a RegisterFilter; the member has
    // the base type since the filter class is local to this file.
    connect(m_filter, &QLineEdit::textChanged, this,
            [this](const QString &text) { static_cast<RegisterFilter *>(m_proxy)->setText(text); });

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *open = buttons->addButton(u"&Otwórz zestaw"_s, QDialogButtonBox::ActionRole);
    open->setObjectName(u"RegisterOpen"_s);
    // Enter opens the set of the current line, as a double click does.
    open->setDefault(true);
    QPushButton *exportButton =
        buttons->addButton(u"&Eksportuj do CSV..."_s, QDialogButtonBox::ActionRole);
    exportButton->setObjectName(u"RegisterExport"_s);
    QPushButton *refresh = buttons->addButton(u"Odś&wież"_s, QDialogButtonBox::ActionRole);
    QPushButton *close = buttons->addButton(u"Za&mknij"_s, QDialogButtonBox::RejectRole);
    connect(open, &QPushButton::clicked, this, [this] { openCurrent(); });
    connect(exportButton, &QPushButton::clicked, this, [this] { askAndExport(); });
    connect(refresh, &QPushButton::clicked, this, [this] { reload(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *filterLabel = new QLabel(u"&Filtr:"_s, this);
    filterLabel->setBuddy(m_filter);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(filterLabel);
    layout->addWidget(m_filter);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_summary);
    layout->addWidget(buttons);

    // A burst of changes (a recalculation of the whole folder) is read once, after it.
    m_reloadSoon.setSingleShot(true);
    m_reloadSoon.setInterval(300);
    connect(&m_reloadSoon, &QTimer::timeout, this, &SetRegisterWindow::reload);
    m_watcher->addPath(saveDir);
    // Each change restarts the countdown: changes at 0, 200 and 400 ms lead to one reload at about
    // 700 ms.
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this,
            [this] { m_reloadSoon.start(); });

    // Comes after the model, proxy and table are joined, because reload selects a line through
    // them.
    reload();
    m_table->setFocus();
}

// Reads the folder anew, replaces all rows, and returns to the line that was current, found by
// file name because row numbers may shift.
void SetRegisterWindow::reload()
{
    const QString current = m_table->currentIndex().isValid()
        ? m_model->rows().value(m_proxy->mapToSource(m_table->currentIndex()).row()).fileName
        : QString();
    // The cores this process may run on, not all the machine has: more workers than those only
    // take turns (and each warms its own caches).
    const int workers = std::max(1, QThread::idealThreadCount());
    m_model->setRows(ReadRegister(m_saveDir, workers));
    int damaged = 0;
    for (const RegisterRow &row : m_model->rows())
        damaged += row.problem.isEmpty() ? 0 : 1;
    m_summary->setText(
        damaged ? u"Zestawów: %1, w tym uszkodzonych: %2"_s.arg(m_model->rowCount()).arg(damaged)
                : u"Zestawów: %1"_s.arg(m_model->rowCount()));
    // The search walks the shown rows, so a file that is gone or filtered out is not selected
    // again. With no earlier line, as on the first load, the first shown row is taken.
    for (int row = 0; row < m_proxy->rowCount(); ++row) {
        const QModelIndex index = m_proxy->index(row, 0);
        if (m_model->rows().value(m_proxy->mapToSource(index).row()).fileName == current ||
            (current.isEmpty() && row == 0)) {
            m_table->setCurrentIndex(index);
            break;
        }
    }
}

// A set that cannot be read is explained in a message box, and openRequested is not emitted for
// it.
void SetRegisterWindow::openCurrent()
{
    const QModelIndex index = m_table->currentIndex();
    if (!index.isValid())
        return;
    const RegisterRow &row = m_model->rows().at(m_proxy->mapToSource(index).row());
    if (!row.problem.isEmpty()) {
        QMessageBox::information(
            this, u"Informacja"_s,
            u"Zestawu %1 nie można otworzyć: %2"_s.arg(row.fileName, row.problem));
        return;
    }
    emit openRequested(row.fileName);
}

bool SetRegisterWindow::exportCsv(const QString &path, CsvEncoding encoding) const
{
    // Walking the proxy gives the rows in table order with filtered ones left out; each is mapped
    // back to copy the full record.
    QList<RegisterRow> shown;
    for (int row = 0; row < m_proxy->rowCount(); ++row)
        shown.append(m_model->rows().at(m_proxy->mapToSource(m_proxy->index(row, 0)).row()));
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed export
    // leaves an existing file as it was. A write error is remembered and makes commit return
    // false.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(RegisterCsv(shown, encoding));
    return file.commit();
}

void SetRegisterWindow::askAndExport()
{
    // These strings serve as the dialog's filters and one is compared with the chosen filter
    // later, so both uses must share the same text.
    const QString windows = u"Arkusz CSV, polskie znaki Windows (*.csv)"_s;
    const QString utf8 = u"Arkusz CSV, UTF-8 (*.csv)"_s;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    // Preset to the first filter, so the Windows encoding also applies when the dialog leaves the
    // choice untouched.
    QString chosen = windows;
    QString path = QFileDialog::getSaveFileName(this, u"Eksportuj rejestr"_s,
                                                QDir(folder).filePath(u"rejestr zestawów.csv"_s),
                                                windows + u";;"_s + utf8, &chosen);
    if (path.isEmpty())
        return;
    // "rejestr" becomes "rejestr.csv", while "rejestr.CSV" stays as typed.
    if (!path.endsWith(u".csv"_s, Qt::CaseInsensitive))
        path += u".csv"_s;
    const CsvEncoding encoding =
        chosen == utf8 ? CsvEncoding::Utf8WithBom : CsvEncoding::Windows1250;
    if (!exportCsv(path, encoding)) {
        QMessageBox::warning(this, u"Informacja"_s,
                             u"Nie można zapisać pliku %1."_s.arg(QDir::toNativeSeparators(path)));
    }
}
