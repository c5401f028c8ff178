#pragma once

#include "file_check.h"

#include <QListWidget>
#include <QStringList>

// The chosen files, one row each: a status mark (StatusMark) and a line. A grey
// ring while the file waits for its check, then a green check with the recipient
// ("1001.pdf: Jan de Vries, 1234 AB Amsterdam"), an amber "!" with the warnings or
// a red cross with the reason. It asks for
// the height of all its rows and scrolls when the window gives it less.
class FileCheckList : public QListWidget {
    Q_OBJECT

public:
    // The item data role that holds a row's status: "pending", "ok", "warning" or
    // "error".
    static constexpr int statusRole = Qt::UserRole;
    // The role that holds a row's file name.
    static constexpr int nameRole = Qt::UserRole + 1;

    explicit FileCheckList(QWidget* parent = nullptr);

    // One waiting row per name, in order; replaces every row.
    void showPending(const QStringList& names);
    // The row at index shows the check's outcome.
    void showCheck(qsizetype index, const FileCheck& check);

    // How many rows show the status.
    int countOf(FileCheck::Status status) const { return m_counts[int(status)]; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int heightForRows(int rows) const;

    int m_counts[3] = {0, 0, 0};
};
