#pragma once

#include "fixture_file.h"
#include "application/my_app.h"
#include "common/zq_restart_widget.h"
#include "file_open_dialog.h"
#include "home_fixture.h"
#include "label_fixtures.h"
#include "notice_bar.h"
#include "pages/my_home_page.h"
#include "pages/review_table.h"
#include "pages/review_table_model.h"
#include "pdf_builder.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <optional>

// The whole window as the operator meets it, under a temporary HOME (with
// Documents and Downloads), with today fixed at 5 March 2024 and the file dialog
// replaced by one whose answer the caller gives.
class AppHarness {
public:
    AppHarness()
    {
        MyHomePage::setTodayForTesting([] { return QDate(2024, 3, 5); });
        FileOpenDialog::setOpenerForTesting(
            [this](QWidget*, const FileOpenDialog::TypeGroup&, const QString& folder, FileOpenDialog::Answer answer) {
                m_dialogFolder = folder;
                m_pendingAnswer = std::move(answer);
            });
    }
    ~AppHarness()
    {
        FileOpenDialog::setOpenerForTesting({});
        MyHomePage::setTodayForTesting({});
    }

    TempHome home;  // first: the window reads the user's layout files under HOME
    ZQRestartWidget root{[](QWidget* parent) { return new MyApp(parent); }};

    template <typename T>
    T* find(const char* objectName) const
    {
        return root.findChild<T*>(QString::fromLatin1(objectName));
    }
    QLineEdit* field() const { return find<QLineEdit>("orderReferentie"); }
    ReviewTable* fileList() const { return find<ReviewTable>("reviewTable"); }
    ReviewTableModel* review() const { return fileList()->reviewModel(); }
    QLabel* checkSummary() const { return find<QLabel>("checkSummary"); }
    // The listed file names, one per line, in list order.
    QString fileNames() const { return column(ReviewTableModel::nameRole).join(u'\n'); }
    // Per row: its status ("pending", "ok", "warning", "error", "leftout").
    QStringList statuses() const { return column(ReviewTableModel::statusRole); }
    QStringList column(int role, int column = ReviewTableModel::FileColumn) const
    {
        QStringList values;
        for (int i = 0; i < review()->rowCount(); ++i)
            values << review()->index(i, column).data(role).toString();
        return values;
    }
    // The table's column of a CSV field ("City").
    int columnOf(const QString& field) const
    {
        for (int column = 0; column < review()->columnCount(); ++column) {
            if (ReviewTableModel::fieldOf(column) == field)
                return column;
        }
        return -1;
    }
    QString cell(int row, const QString& field, int role = Qt::DisplayRole) const
    {
        return review()->index(row, columnOf(field)).data(role).toString();
    }
    QString fileTip(int row) const
    {
        return review()->index(row, ReviewTableModel::FileColumn).data(Qt::ToolTipRole).toString();
    }
    QPushButton* pickButton() const { return find<QPushButton>("pickPdfFiles"); }
    QPushButton* processButton() const { return find<QPushButton>("process"); }
    QPushButton* clearButton() const { return find<QPushButton>("clearApp"); }
    NoticeBar* noticeBar() const { return find<NoticeBar>("noticeBar"); }
    QLabel* noticeText() const { return find<QLabel>("noticeText"); }

    // Types into the reference field key by key; unlike QTest::keyClicks, also
    // letters outside Latin-1's ASCII half.
    void type(const QString& text) const
    {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, field(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

    // Presses "Maak de CSV file" and waits until the run has read every file: its
    // file is written, its question asked or its failure told.
    bool makeCsv() const
    {
        QTest::mouseClick(processButton(), Qt::LeftButton);
        return runEnds();
    }
    // A run reads off the UI thread; its button is enabled again when it ends.
    bool runEnds() const
    {
        return QTest::qWaitFor([this] { return processButton()->isEnabled(); });
    }

    // Presses "Kies de PDFjes"; the dialog stays open until answer() is called.
    void openDialog() { pickButton()->click(); }
    // Closes the open dialog with the given paths, or cancels it with nullopt.
    void answer(std::optional<QStringList> paths)
    {
        FileOpenDialog::Answer answer = std::move(m_pendingAnswer);
        m_pendingAnswer = nullptr;
        answer(std::move(paths));
    }
    void choose(std::optional<QStringList> paths)
    {
        openDialog();
        answer(std::move(paths));
    }
    bool dialogIsOpen() const { return bool(m_pendingAnswer); }
    // The folder the last dialog opened in.
    QString dialogFolder() const { return m_dialogFolder; }

    // A one-page label of the standard layout under HOME/Orders.
    QString writeLabel(const QString& name, const QStringList& lines = LabelFixtures::standardLabel) const
    {
        return writeFile(name, testsupport::PdfBuilder::labelPdf(lines));
    }
    // A batch under HOME/Orders: per six files three well-formed ones, two with a
    // warning (a two-word city, an e-mail without "@") and one that gives no row;
    // every recipient its own.
    QStringList writeBatch(int count) const
    {
        QStringList paths;
        for (int i = 0; i < count; ++i) {
            const QString number = QString::number(1000 + i);
            QStringList lines = LabelFixtures::with(LabelFixtures::standardLabel, 3, u"Dorpsstraat " + number);
            if (i % 6 == 3)
                lines = LabelFixtures::with(lines, 4, QStringLiteral("2517 AK Den Haag"));
            if (i % 6 == 4)
                lines = LabelFixtures::with(lines, 2, QStringLiteral("jan.example.nl"));
            if (i % 6 == 5)
                lines = lines.first(6);
            paths << writeLabel(number + u".pdf", lines);
        }
        return paths;
    }
    QString writeFile(const QString& name, const QByteArray& bytes) const
    {
        QDir(home.path()).mkpath(QStringLiteral("Orders"));
        return testsupport::writeFixture(home.path() + QStringLiteral("/Orders/") + name, bytes);
    }
    QString downloads() const { return home.path() + QStringLiteral("/Downloads"); }

private:
    FileOpenDialog::Answer m_pendingAnswer;
    QString m_dialogFolder;
};
