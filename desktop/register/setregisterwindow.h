#pragma once

#include "engine/rules/setregister.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QTimer>

class QFileSystemWatcher;
class QLabel;
class QLineEdit;
class QSortFilterProxyModel;
class QTableView;

// The rows of the register as a table; each column sorts by what it means (numbers and amounts
// as numbers, dates as dates) through the sort role.
class SetRegisterModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        NumberColumn,
        NameColumn,
        TaxNumberColumn,
        KindColumn,
        MethodColumn,
        BalanceColumn,
        MessagesColumn,
        ChangedColumn,
        BackupColumn,
        ColumnCount
    };
    static constexpr int SortRole = Qt::UserRole + 1;

    using QAbstractTableModel::QAbstractTableModel;
    void setRows(QList<RegisterRow> rows);
    const QList<RegisterRow> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<RegisterRow> m_rows;
};

// "Rejestr zestawów": every set of the data folder with its taxpayer, kind, method, what is to
// pay or to refund, the number of messages of the whole-return check, the last change and whether
// a copy is kept. Sorted by any column, filtered by typed text, exported to CSV; a double click
// (or Enter) opens the set. Bad files are listed with what is wrong, and no file is ever written.
class SetRegisterWindow : public QDialog
{
    Q_OBJECT

public:
    explicit SetRegisterWindow(const QString &saveDir, QWidget *parent = nullptr);

    // Reads the folder again on all cores; the folder is watched, so this also runs by itself
    // shortly after a set changes.
    void reload();

    SetRegisterModel *model() const { return m_model; }
    QSortFilterProxyModel *shownRows() const { return m_proxy; }
    QTableView *table() const { return m_table; }
    QLineEdit *filter() const { return m_filter; }

    // Writes the register as shown (filtered and sorted) to path; false when it cannot be written.
    bool exportCsv(const QString &path, CsvEncoding encoding) const;

signals:
    // The user asked for the set of that file ("3.qz5") to be opened.
    void openRequested(const QString &fileName);

private:
    void openCurrent();
    void askAndExport();

    QString m_saveDir;
    SetRegisterModel *m_model;
    QSortFilterProxyModel *m_proxy;
    QTableView *m_table;
    QLineEdit *m_filter;
    QLabel *m_summary;
    QFileSystemWatcher *m_watcher;
    QTimer m_reloadSoon;
};
