#pragma once

#include "filesystem/fs_refs.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class BatchCheck;
class BatchError;
class LabelPreview;
class QBoxLayout;
class QLabel;
class QLineEdit;
class QMimeData;
class QPushButton;
class QVBoxLayout;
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
// A run ("Maak de CSV file") checks the files again the same way, off the UI
// thread, so the window keeps repainting; only files whose bytes changed are read
// again. Meanwhile the run's own button and the choice of files are disabled and a
// drop is refused; files opened from the desktop are chosen once it ends, and
// corrections typed meanwhile go into its CSV.
//
// Every action catches failures at its edge: the English error goes to the console,
// the operator reads it in Dutch in a red notice; the screen's state stays as it was.
// A run's notice, success or failure, takes the place of whatever notice shows, and
// an existing CSV of the same name is replaced only after the operator says so. A
// failed run's notice follows the batch: it goes once no file fails any more.
//
// Nothing moves under the hand: the table takes the height the window has to
// spare, whatever the current row, its findings or its label; the buttons below
// it stay where they are when a notice comes or goes (the frame keeps its room).
// "Clear de app!" asks first when corrections or files left out would be lost.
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
    // During a run, once the run has ended.
    void chooseFiles(const QStringList& paths);

    // Called by the frame, which takes drops for the whole window. Local files
    // ending in ".pdf" (any case) replace the choice in the dropped order, as a
    // choice in the dialog does; a drag without one is refused.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // The paths a drop of `data` would choose, in the dropped order.
    static QStringList droppedPdfPaths(const QMimeData* data);

    // A low top row (the reference, its label and "Kies de PDFjes" side by side)
    // and the two buttons below the table side by side: for a short window.
    void setCompact(bool compact);

private:
    void buildColumn();
    void arrangeTop();
    void arrangeActions();
    void rebuild();
    bool buttonsAreVisible() const { return !m_pdfFiles.isEmpty(); }

    void ON_OrderReferentieChanged(const QString& text);
    void doPickPdfFiles();
    void doReplacePdfFiles(const QStringList& paths);
    void doCheckPdfFiles();
    void doStartCheck(const QList<std::optional<FileCheck>>& earlier);
    void doCancelCheck();
    void ON_FileChecked(qsizetype index, const FileCheck& check);
    void ON_CheckFinished();
    void ON_CurrentRowChanged(int row);
    void doTeachLabel(int row);
    void doShowMark();
    void doShowSummary();
    void ON_Clear();
    void ON_Process();
    void doFinishRun();
    void doShowRunning(bool running);
    FileRef getOutputFile() const;
    void doAskToReplace(const FileRef& outputFile, const QString& csvText);
    void doWriteCsv(const FileRef& outputFile, const QString& csvText);
    void doRun(const std::function<void()>& action);
    void doTellFailure(const QString& english, const QString& forOperator);
    void doTellBatchFailure(const BatchError& error);
    void doRefreshFailureNotice();

    QList<FileRef> m_pdfFiles;
    QString m_orderReferentie;

    // The run in progress, from the press until its CSV is written or asked about:
    // what it fixed at the press.
    struct Run {
        FileRef outputFile;
        QString orderReferentie;
    };
    std::optional<Run> m_run;
    std::optional<QStringList> m_choiceAfterRun;  // a choice made during the run (from the desktop)
    // Qt moves the focus off a button it disables: where it was, and where Qt put it.
    QPointer<QWidget> m_focusBeforeRun;
    QPointer<QWidget> m_focusDuringRun;

    BatchCheck* m_check = nullptr;  // the running check, a child of the page
    QLabel* m_referenceLabel = nullptr;
    QLineEdit* m_referenceField = nullptr;
    QPushButton* m_pickButton = nullptr;
    QVBoxLayout* m_column = nullptr;
    QVBoxLayout* m_top = nullptr;      // the reference and the pick button
    QVBoxLayout* m_actions = nullptr;  // the run and the restart
    bool m_compact = false;
    QString m_failureNotice;  // the text of a failed run's notice while it may show
    QLabel* m_checkSummary = nullptr;
    QLabel* m_referenceNote = nullptr;  // beside the summary while the reference is empty
    ReviewTableModel* m_review = nullptr;
    ReviewTable* m_table = nullptr;
    ReviewPanel* m_rowPanel = nullptr;
    LabelPreview* m_preview = nullptr;
    QPushButton* m_processButton = nullptr;
    QPushButton* m_clearButton = nullptr;
};
