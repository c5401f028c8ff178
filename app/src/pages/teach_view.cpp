#include "teach_view.h"

#include "cautious_question.h"
#include "failure_text.h"
#include "file_message.h"
#include "file_replacement.h"
#include "label_warnings.h"
#include "layout_choice.h"
#include "layout_file.h"
#include "layout_match.h"
#include "layout_pattern.h"
#include "layout_trial.h"
#include "row_fields.h"
#include "teach_page.h"

#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

using LayoutTeacher::Part;

namespace {

std::function<QDate()>& todayOverride()
{
    static std::function<QDate()> today;
    return today;
}

QString partName(Part part)
{
    switch (part) {
    case Part::Name: return TeachView::tr("Name");
    case Part::Address: return TeachView::tr("Address");
    case Part::Place: return TeachView::tr("Postcode and city");
    case Part::Country: return TeachView::tr("Country");
    case Part::Email: return TeachView::tr("E-mail");
    case Part::Mobile: return TeachView::tr("Mobile");
    }
    return {};
}

// The parts a carrier cannot do without.
const QList<Part> kNeeded{Part::Name, Part::Address, Part::Place};

}  // namespace

TeachView::TeachView(QList<FileRef> files, QList<std::optional<FileCheck>> checks, int row, QString orderReferentie,
                     QWidget* parent)
    : QDialog(parent)
    , m_files(std::move(files))
    , m_checks(std::move(checks))
    , m_orderReferentie(std::move(orderReferentie))
{
    setObjectName(QStringLiteral("teachView"));
    setWindowTitle(tr("Teach this label"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    layout->addLayout(top, 3);

    m_page = new TeachPage(this);
    m_page->setObjectName(QStringLiteral("teachPage"));
    top->addWidget(m_page, 3);

    auto* side = new QVBoxLayout;
    top->addLayout(side, 2);
    auto* intro = new QLabel(tr("Point at a line (click, or the arrow keys) and say what it holds (1 to 6; Delete "
                                "takes it off)."),
                             this);
    intro->setWordWrap(true);
    side->addWidget(intro);

    auto* form = new QFormLayout;
    // A field is named by its label, without the mnemonic's "&".
    const auto addRow = [form](const QString& label, QWidget* field) {
        form->addRow(label, field);
        field->setAccessibleName(QString(label).remove(u'&'));
    };
    m_slipChoice = new QComboBox(this);
    m_slipChoice->setObjectName(QStringLiteral("teachSlip"));
    for (int i = 0; i < m_checks.size(); ++i) {
        if (m_checks.at(i) && !m_checks.at(i)->lines.isEmpty())
            m_slipChoice->addItem(m_checks.at(i)->fileName, i);
    }
    addRow(tr("&Label"), m_slipChoice);
    m_supplier = new QLineEdit(this);
    m_supplier->setObjectName(QStringLiteral("teachSupplier"));
    addRow(tr("&Supplier"), m_supplier);
    m_company = new QLineEdit(this);
    m_company->setObjectName(QStringLiteral("teachCompany"));
    addRow(tr("&CompanyName in the CSV"), m_company);
    side->addLayout(form);

    auto* parts = new QGridLayout;
    const QList<Part>& all = LayoutTeacher::parts();
    for (int i = 0; i < all.size(); ++i) {
        const Part part = all.at(i);
        auto* button = new QPushButton(QString::number(i + 1) + u"  " + partName(part), this);
        button->setObjectName(u"teachPart" + QString::number(i + 1));
        button->setCheckable(true);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, part] { pick(part); });
        // At once, not as a button's shortcut clicks it a moment later: the next key
        // often names the next line's part.
        connect(new QShortcut(QKeySequence(Qt::Key_1 + i), this), &QShortcut::activated, this,
                [this, part] { pick(part); });
        parts->addWidget(button, i / 3, i % 3);
        m_partButtons << button;
    }
    auto* none = new QPushButton(tr("Nothing (Delete)"), this);
    none->setObjectName(QStringLiteral("teachNone"));
    none->setAutoDefault(false);
    connect(none, &QPushButton::clicked, this, [this] { pick(std::nullopt); });
    connect(new QShortcut(QKeySequence(Qt::Key_Delete), this), &QShortcut::activated, this,
            [this] { pick(std::nullopt); });
    parts->addWidget(none, int(all.size() + 2) / 3, 0, 1, 3);
    side->addLayout(parts);

    // The row in two columns of labels and values, so that a short screen holds it.
    auto* values = new QGridLayout;
    values->setVerticalSpacing(2);
    values->setHorizontalSpacing(8);
    values->setColumnStretch(1, 1);
    values->setColumnStretch(3, 1);
    const QStringList& columns = RowFields::names();
    const int half = int(columns.size() + 1) / 2;
    for (int i = 0; i < columns.size(); ++i) {
        auto* value = new QLabel(this);
        value->setObjectName(u"teachValue_" + columns.at(i));
        value->setTextFormat(Qt::PlainText);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        values->addWidget(new QLabel(LabelWarnings::fieldLabel(columns.at(i)), this), i % half, 2 * (i / half));
        value->setAccessibleName(LabelWarnings::fieldLabel(columns.at(i)));
        values->addWidget(value, i % half, 2 * (i / half) + 1);
        m_values.insert(columns.at(i), value);
    }
    side->addLayout(values);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("teachStatus"));
    m_status->setWordWrap(true);
    m_status->setTextFormat(Qt::PlainText);
    side->addWidget(m_status);
    side->addStretch(1);

    m_trialSummary = new QLabel(this);
    m_trialSummary->setObjectName(QStringLiteral("teachTrialSummary"));
    m_trialSummary->setTextFormat(Qt::PlainText);
    layout->addWidget(m_trialSummary);
    m_trial = new QTableWidget(0, 3, this);
    m_trial->setObjectName(QStringLiteral("teachTrial"));
    m_trial->setHorizontalHeaderLabels({tr("File"), tr("Outcome"), tr("Row in the CSV")});
    m_trial->setAccessibleName(tr("The layout on this batch"));
    m_trial->horizontalHeader()->setStretchLastSection(true);
    m_trial->verticalHeader()->hide();
    m_trial->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_trial->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_trial->setMinimumHeight(m_trial->horizontalHeader()->sizeHint().height()
                              + 3 * m_trial->verticalHeader()->defaultSectionSize() + 2 * m_trial->frameWidth());
    layout->addWidget(m_trial, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_save = new QPushButton(tr("Save the layout (Ctrl+S)"), this);
    m_save->setObjectName(QStringLiteral("teachSave"));
    m_save->setAutoDefault(false);
    m_save->setShortcut(QKeySequence::Save);
    connect(m_save, &QPushButton::clicked, this, &TeachView::save);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("teachCancel"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(m_save);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // Moving along the lines changes no pick: only the buttons follow the line.
    connect(m_page, &TeachPage::currentLineChanged, this, &TeachView::markPartButtons);
    connect(m_supplier, &QLineEdit::textChanged, this, &TeachView::refresh);
    connect(m_company, &QLineEdit::textChanged, this, &TeachView::refresh);
    connect(m_slipChoice, &QComboBox::currentIndexChanged, this,
            [this](int index) { showRow(m_slipChoice->itemData(index).toInt()); });
    QWidget::setTabOrder(m_page, m_slipChoice);

    const int start = std::max(0, m_slipChoice->findData(row));
    if (m_slipChoice->count() > 0) {
        const FileCheck& check = *m_checks.at(m_slipChoice->itemData(start).toInt());
        const QString supplier = LayoutTeacher::proposedSupplier({check.fileName, check.lines, {}});
        m_supplier->setText(supplier);
        m_company->setText(supplier);
    }
    m_slipChoice->setCurrentIndex(start);
    showRow(m_slipChoice->itemData(start).toInt());
    m_page->setFocus(Qt::OtherFocusReason);
    // Large, the label's lines the larger, but inside the window it was opened from.
    const QSize room = parent ? parent->window()->size() : QSize(1100, 820);
    resize(room.boundedTo(QSize(1200, 900)) * 0.96);
}

void TeachView::setTodayForTesting(std::function<QDate()> today)
{
    todayOverride() = std::move(today);
}

void TeachView::showRow(int row)
{
    if (row < 0 || row >= m_checks.size() || !m_checks.at(row))
        return;
    m_row = row;
    const FileCheck& check = *m_checks.at(row);
    m_page->showSlip(m_files.at(row), check.lineBoxes, check.pageSize);
    refresh();
}

void TeachView::pick(std::optional<Part> part)
{
    const int line = m_page->currentLine();
    if (m_row < 0 || line < 0)
        return;
    QMap<Part, int>& picks = m_picks[m_row];
    picks.removeIf([line, part](const auto& p) { return p.value() == line || (part && p.key() == *part); });
    if (part)
        picks.insert(*part, line);
    if (picks.isEmpty()) {
        m_picks.remove(m_row);
        m_taughtOrder.removeAll(m_row);
    } else if (!m_taughtOrder.contains(m_row)) {
        m_taughtOrder << m_row;
    }
    if (part)  // the next part is most often on the next line
        m_page->setCurrentLine(line + 1);
    refresh();
}

LayoutTeacher::Lesson TeachView::lesson() const
{
    LayoutTeacher::Lesson lesson{m_supplier->text(), {{QStringLiteral("CompanyName"), m_company->text()}}, {}, 0, {}};
    for (const int row : m_taughtOrder) {
        const FileCheck& check = *m_checks.at(row);
        lesson.slips << LayoutTeacher::Slip{check.fileName, check.lines, m_picks.value(row)};
    }
    // The layouts the window reads with now; the one of the same file name goes when
    // this one is saved, so it does not count.
    QList<Layouts::Layout> others = Layouts::inUse();
    const QString fileName = LayoutTeacher::fileNameFor(lesson.supplier);
    others.removeIf([&fileName](const Layouts::Layout& l) { return l.fileName == fileName; });
    std::tie(lesson.priority, lesson.before) = LayoutTeacher::priorityOver(others, lesson.slips);
    return lesson;
}

void TeachView::markPartButtons()
{
    const QMap<Part, int> picks = m_picks.value(m_row);
    const QList<Part>& all = LayoutTeacher::parts();
    for (int i = 0; i < all.size(); ++i)
        m_partButtons.at(i)->setChecked(picks.value(all.at(i), -1) == m_page->currentLine() && m_page->currentLine() >= 0);
}

void TeachView::refresh()
{
    const QMap<Part, int> picks = m_picks.value(m_row);
    QMap<int, QString> tags;
    for (auto it = picks.cbegin(); it != picks.cend(); ++it)
        tags.insert(it.value(), partName(it.key()));
    m_page->setTags(tags);
    markPartButtons();
    for (int i = 0; i < m_slipChoice->count(); ++i) {
        const int row = m_slipChoice->itemData(i).toInt();
        m_slipChoice->setItemText(i, m_checks.at(row)->fileName + (m_picks.contains(row) ? tr(" (taught)") : QString()));
    }

    m_text.clear();
    m_status->setToolTip(QString());
    for (QLabel* value : m_values)
        value->clear();
    m_trial->setRowCount(0);
    m_save->setEnabled(false);
    if (m_taughtOrder.isEmpty()) {
        m_status->setText(tr("Point at the line with the name first."));
        m_trialSummary->setText(QString());
        return;
    }
    const LayoutTeacher::Lesson taught = lesson();
    const QDate today = todayOverride() ? todayOverride()() : QDate::currentDate();
    const QString text = LayoutTeacher::layoutText(taught, today);
    Layouts::Layout layout;
    try {
        layout = Layouts::LayoutFile::read(LayoutTeacher::fileNameFor(taught.supplier), text.toUtf8());
    } catch (const Layouts::LayoutFileError& error) {  // a fault of ours: said, and nothing saved
        qWarning().noquote() << "the taught layout does not read:" << error.what();
        m_status->setText(FailureText::forOperator(error));
        return;
    }
    m_text = text;

    // The slip shown, as far as the layout reads it: a required field not found
    // stays empty and is named, instead of failing the row. The matching is bounded
    // as the reading's is: it runs on the window's thread.
    const FileCheck& shown = *m_checks.at(m_row);
    QStringList notes;
    try {
        const Layouts::MatchBudget page;
        if (const std::optional<ZQFailure> refusal = Layouts::LayoutMatch::refusalFailure(layout, shown.fileName,
                                                                                          shown.lines)) {
            notes << tr("The layout does not take this label: it lacks the supplier's fixed words.");
            m_status->setToolTip(FailureText::forOperator(*refusal));
        } else {
            const Layouts::Extraction read = Layouts::LayoutMatch::read(layout, shown.lines);
            LabelLayouts::LabelFields fields = read.fields;
            for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
                it.value()->setText(*RowFields::fieldOf(fields, it.key()));
            QStringList empty;
            for (const QString& column : RowFields::names()) {  // in the CSV's order, as the panel shows them
                if (read.missing.contains(column))
                    empty << LabelWarnings::fieldLabel(column);
            }
            if (!empty.isEmpty())
                notes << tr("Not found on this label: %1.").arg(empty.join(u", "));
        }
    } catch (const Layouts::MatchBudget::Spent& spent) {
        for (QLabel* value : m_values)
            value->clear();
        notes << FailureText::forOperator(spent.during(layout.fileName));
    }
    QStringList missing;
    for (const Part part : kNeeded) {
        if (!picks.contains(part) && m_picks.contains(m_row))
            missing << partName(part);
    }
    if (!missing.isEmpty())
        notes << tr("Still to point at: %1.").arg(missing.join(u", "));
    for (const Part part : LayoutTeacher::unanchoredParts(taught))
        notes << tr("%1: no fixed text finds its line on every taught label; it stays empty.").arg(partName(part));
    m_status->setText(notes.join(u'\n'));

    const LayoutTrial::Trial trial = LayoutTrial::tryOn(layout, m_checks);
    m_trialSummary->setText(
        tr("On this batch the layout takes %1 of %n PDF(s); %2 give a row.", nullptr, int(m_checks.size()))
            .arg(trial.taken())
            .arg(trial.read()));
    m_trial->setRowCount(int(trial.files.size()));
    for (int i = 0; i < trial.files.size(); ++i) {
        const LayoutTrial::FileTrial& file = trial.files.at(i);
        QString outcome = tr("not taken");
        QString row;
        if (file.fields) {
            outcome = tr("taken");
            row = RowFields::csvRow(*file.fields, m_orderReferentie);
        } else if (file.failure) {  // a required field missing, or the page's budget spent
            outcome = file.taken ? tr("taken, no row") : tr("not read");
            row = FailureText::forOperator(*file.failure);
        } else if (file.fileName.isEmpty() || (!file.taken && !file.refusal)) {
            outcome = tr("not read");
        }
        const QStringList cells{file.fileName.isEmpty() ? m_files.at(i).path() : file.fileName, outcome, row};
        for (int c = 0; c < cells.size(); ++c)
            m_trial->setItem(i, c, new QTableWidgetItem(cells.at(c)));
        if (file.refusal)
            m_trial->item(i, 1)->setToolTip(FailureText::forOperator(*file.refusal));
    }
    m_trial->resizeColumnsToContents();
    m_save->setEnabled(trial.read() > 0 && !m_supplier->text().trimmed().isEmpty());
}

void TeachView::save()
{
    if (m_text.isEmpty() || !m_save->isEnabled())
        return;
    const QString folder = Layouts::userFolder();
    const QString path = folder + u'/' + LayoutTeacher::fileNameFor(m_supplier->text());
    if (!QDir().mkpath(folder)) {
        m_status->setText(
            tr("The layout could not be saved: the folder %1 cannot be made.").arg(FileMessage::escaped(folder)));
        return;
    }
    if (!QFileInfo::exists(path)) {
        write(path, m_text);
        return;
    }
    // Another layout of the same name is the operator's earlier work: replaced only
    // when they say so.
    const auto [question, replace] = cautiousQuestion(
        this, QMessageBox::Question,
        tr("%1 already exists.\nReplace it with the new layout?").arg(FileMessage::escaped(path)),
        "replaceLayoutQuestion", tr("Replace"), "replace", QMessageBox::AcceptRole);
    connect(question, &QMessageBox::finished, this, [this, question, replace, path, text = m_text] {
        if (question->clickedButton() == replace)
            write(path, text);
    });
    question->open();
}

void TeachView::write(const QString& path, const QString& text)
{
    if (const std::optional<int> error = FileReplacement::replace(path, text.toUtf8())) {
        const ZQFailure failure = FileMessage::failureAbout(path, FileReplacement::whyNotWritten(path, *error));
        qWarning().noquote() << QString::fromUtf8(failure.what());
        m_status->setText(FailureText::forOperator(failure));
        return;
    }
    qInfo().noquote().nospace() << FileMessage::escaped(path) << u": layout written";
    m_savedPath = path;
    accept();
}
