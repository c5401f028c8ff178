#pragma once

#include "filesystem/fs_refs.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class BatchCheck;
class LabelPreview;
class QLabel;
class QLineEdit;
class QMimeData;
class QPushButton;
class ReviewPanel;
class ReviewTable;
class ReviewTableModel;
struct FileCheck;

// The one screen: the order reference, the chosen PDF files, and the buttons that
// choose files, run the CSV and restart the application. Its state (chosen files,
// reference) lives until the next restart, which replaces the whole screen.
//
// After every choice the files are checked off the UI thread and shown in a table
// with their outcome, where the operator corrects the rows before the run: typed
// values, suggestions taken, files left out (ReviewTableModel), with page 1 of the
// current row's PDF beside it. A new choice, a run or a restart cancels a check
// that is still going; a restart also drops every correction.
//
// Every action catches failures at its edge: the English error goes to the console,
// the operator reads it in Dutch in a red notice; the screen's state stays as it was.
// A run's notice, success or failure, takes the place of whatever notice shows, and
// an existing CSV of the same name is replaced only after the operator says so.
class MyHomePage : public QWidget {
    Q_OBJECT

public:
    explicit MyHomePage(QWidget* parent = nullptr);

    // Tests: replaces today's date for the output file name; an empty function
    // restores the machine's local clock.
    static void setTodayForTesting(std::function<QDate()> today);

    // Chooses the PDF files among the paths (as a drop does: a path ending in
    // ".pdf", any case), in order; nothing happens when there is none. For files
    // given on the command line, which go to the console only when the operator
    // chose them (in the dialog or by a drop), so that a start prints nothing.
    void chooseFiles(const QStringList& paths);

    // Called by the frame, which takes drops for the whole window. Local files
    // ending in ".pdf" (any case) replace the choice in the dropped order, as a
    // choice in the dialog does; a drag without one is refused.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // The paths a drop of `data` would choose, in the dropped order.
    static QStringList droppedPdfPaths(const QMimeData* data);

private:
    void buildColumn();
    void rebuild();
    bool buttonsAreVisible() const { return !m_pdfFiles.isEmpty(); }

    void ON_OrderReferentieChanged(const QString& text);
    void doPickPdfFiles();
    void doReplacePdfFiles(const QStringList& paths);
    void doCheckPdfFiles();
    void doCancelCheck();
    void ON_FileChecked(qsizetype index, const FileCheck& check);
    void ON_CheckFinished();
    void ON_CurrentRowChanged(int row);
    void doShowSummary();
    void ON_Process();
    FileRef getOutputFile() const;
    void doAskToReplace(const FileRef& outputFile, const QString& csvText);
    void doWriteCsv(const FileRef& outputFile, const QString& csvText);
    void doRun(const std::function<void()>& action);
    void doTellFailure(const QString& english, const QString& forOperator);

    QList<FileRef> m_pdfFiles;
    QString m_orderReferentie;

    BatchCheck* m_check = nullptr;  // the running check, a child of the page
    QLineEdit* m_referenceField = nullptr;
    QLabel* m_checkSummary = nullptr;
    ReviewTableModel* m_review = nullptr;
    ReviewTable* m_table = nullptr;
    ReviewPanel* m_rowPanel = nullptr;
    LabelPreview* m_preview = nullptr;
    QPushButton* m_processButton = nullptr;
    QPushButton* m_clearButton = nullptr;
};
