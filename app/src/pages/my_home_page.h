#pragma once

#include "filesystem/fs_refs.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QMimeData;
class QPushButton;

// The one screen: the order reference, the chosen PDF files, and the buttons that
// choose files, run the CSV and restart the application. Its state (chosen files,
// reference) lives until the next restart, which replaces the whole screen.
//
// Every action catches failures at its edge: the English error goes to the console,
// the operator reads it in Dutch in a red notice; the screen's state stays as it was.
class MyHomePage : public QWidget {
    Q_OBJECT

public:
    explicit MyHomePage(QWidget* parent = nullptr);

    // Tests: replaces today's date for the output file name; an empty function
    // restores the machine's local clock.
    static void setTodayForTesting(std::function<QDate()> today);

    // Called by the frame, which takes drops for the whole window. Local files
    // ending in ".pdf" (any case) replace the choice in the dropped order, as a
    // choice in the dialog does; a drag without one is refused.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // The paths a drop of `data` would choose, in the dropped order.
    static QStringList droppedPdfPaths(const QMimeData* data);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildColumn();
    void placeColumn();
    void rebuild();
    bool buttonsAreVisible() const { return !m_pdfFiles.isEmpty(); }

    void ON_OrderReferentieChanged(const QString& text);
    void doPickPdfFiles();
    void doReplacePdfFiles(const QStringList& paths);
    void ON_Process();
    FileRef getOutputFile() const;
    void doWriteCsv(const FileRef& outputFile, const QString& csvText);
    void doRun(const std::function<void()>& action);

    QList<FileRef> m_pdfFiles;
    QString m_orderReferentie;

    QWidget* m_column = nullptr;
    QLineEdit* m_referenceField = nullptr;
    QLabel* m_fileNames = nullptr;
    QPushButton* m_processButton = nullptr;
    QPushButton* m_clearButton = nullptr;
};
