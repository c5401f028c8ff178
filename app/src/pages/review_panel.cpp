#include "review_panel.h"

#include "failure_text.h"
#include "label_warnings.h"
#include "review_table.h"
#include "review_table_model.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

ReviewPanel::ReviewPanel(ReviewTable* table, QWidget* parent) : QWidget(parent), m_table(table)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("rowFindings"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_textArea = new QScrollArea(this);
    m_textArea->setObjectName(QStringLiteral("rowFindingsArea"));
    m_textArea->setWidget(m_text);
    m_textArea->setWidgetResizable(true);
    m_textArea->setFrameShape(QFrame::NoFrame);
    m_textArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textArea->setFocusPolicy(Qt::NoFocus);
    m_textArea->viewport()->setAutoFillBackground(false);
    m_text->setAutoFillBackground(false);
    layout->addWidget(m_textArea);
    setCompact(false);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    const auto addButton = [this, buttons](const QString& text, const char* name) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setAutoDefault(false);
        buttons->addWidget(button);
        return button;
    };
    m_useSuggestion = addButton(tr("Use suggestion"), "useSuggestion");
    m_reset = addButton(tr("Reset"), "resetRow");
    m_reset->setToolTip(tr("Back to the values of the PDF"));
    m_leaveOut = addButton(tr("Leave out"), "leaveOut");
    m_teach = addButton(tr("Teach this label (F9)"), "teachLabel");
    m_teach->setShortcut(QKeySequence(Qt::Key_F9));
    buttons->addStretch(1);
    m_next = addButton(tr("Next to look at (F8)"), "nextToLook");
    m_next->setShortcut(QKeySequence(Qt::Key_F8));
    layout->addLayout(buttons);

    ReviewTableModel* model = table->reviewModel();
    // After a row's action the keyboard is back in the table, on the same row: the
    // button may have nothing left to do there, and the next row is an arrow away.
    const auto onRow = [this](QPushButton* button, auto action) {
        connect(button, &QPushButton::clicked, this, [this, action] {
            const int row = m_table->currentRow();
            if (row < 0)  // the buttons follow the table a turn of the event loop later
                return;
            action(row);
            m_table->setFocus(Qt::OtherFocusReason);
        });
    };
    onRow(m_useSuggestion, [model](int row) { model->applySuggestions(row); });
    onRow(m_reset, [model](int row) { model->resetRow(row); });
    onRow(m_leaveOut, [model](int row) { model->setLeftOut(row, !model->batch().isLeftOut(row)); });
    connect(m_next, &QPushButton::clicked, this, [this, model] {
        const int row = model->nextToLook(m_table->currentRow());
        if (row >= 0) {
            m_table->goToRow(row);
            m_table->setFocus(Qt::ShortcutFocusReason);
        }
    });
    connect(m_teach, &QPushButton::clicked, this, [this] {
        if (m_table->currentRow() >= 0)
            emit teachRequested(m_table->currentRow());
    });
    connect(table, &ReviewTable::currentRowChanged, this, &ReviewPanel::refresh);
    connect(model, &ReviewTableModel::settled, this, &ReviewPanel::refresh);
    refresh();
}

void ReviewPanel::setCompact(bool compact)
{
    const int lines = compact ? 2 : 3;
    const QFontMetrics metrics = m_text->fontMetrics();
    m_textArea->setFixedHeight(lines * std::max(metrics.lineSpacing(), metrics.height()) + 4);
}

void ReviewPanel::refresh()
{
    const ReviewTableModel* model = m_table->reviewModel();
    const int row = m_table->currentRow();
    const bool hasRow = row >= 0 && row < model->rowCount();
    const bool leftOut = hasRow && model->batch().isLeftOut(row);
    const QList<Finding> findings = hasRow ? model->findings(row) : QList<Finding>();
    m_useSuggestion->setEnabled(!leftOut && std::any_of(findings.cbegin(), findings.cend(), [](const Finding& f) {
        return f.suggestion.has_value();
    }));
    m_reset->setEnabled(hasRow && model->batch().isEditedRow(row));
    m_leaveOut->setEnabled(hasRow);
    m_leaveOut->setText(leftOut ? tr("Take along") : tr("Leave out"));
    m_next->setEnabled(model->rowCount() > 0);
    m_teach->setEnabled(hasRow && model->batch().check(row) && !model->batch().check(row)->lines.isEmpty());
    m_text->setText(hasRow ? describe(row) : tr("Choose a row to see what was found in it."));
}

QString ReviewPanel::describe(int row) const
{
    const ReviewTableModel* model = m_table->reviewModel();
    const ReviewBatch& batch = model->batch();
    const QString name = model->data(model->index(row, ReviewTableModel::FileColumn), Qt::DisplayRole).toString();
    switch (model->state(row)) {
    case ReviewBatch::RowState::Pending: return tr("%1: being checked\u2026").arg(name);
    case ReviewBatch::RowState::LeftOut: return tr("%1 is left out: the CSV file gets no row for it.").arg(name);
    case ReviewBatch::RowState::Error: {
        QStringList missing;
        for (const QString& field : ReviewBatch::requiredFields()) {
            if (batch.value(row, field).trimmed().isEmpty())
                missing << LabelWarnings::fieldLabel(field);
        }
        const QString text = FailureText::forOperator(*batch.check(row)->failure) + u'\n'
            + (missing.isEmpty() ? QString()
                                 : tr("Type what is missing (%1), or leave the file out.").arg(missing.join(u", ")) + u' ')
            + fromLayout(row);
        QStringList typedFindings;
        for (const Finding& finding : model->findings(row))
            typedFindings << u"\u2022 " + LabelWarnings::withSuggestion(finding);
        return typedFindings.isEmpty() ? text : text + u'\n' + typedFindings.join(u'\n');
    }
    case ReviewBatch::RowState::Ok:
    case ReviewBatch::RowState::Warning: break;
    }
    // A file typed in whole still says where its company and product came from:
    // no PDF shows them.
    QStringList lines;
    if (const std::optional<FileCheck>& check = batch.check(row); check && check->failure)
        lines << fromLayout(row);
    const QList<Finding> findings = model->findings(row);
    if (findings.isEmpty())
        lines << tr("%1: no remarks.").arg(name);
    for (const Finding& finding : findings)
        lines << u"\u2022 " + LabelWarnings::withSuggestion(finding);
    return lines.join(u'\n');
}

// What the layout gives a file typed in by hand: its company, and the product of
// the country unless the operator typed one.
QString ReviewPanel::fromLayout(int row) const
{
    const ReviewBatch& batch = m_table->reviewModel()->batch();
    QString text = tr("From the layout %1: company %2")
                       .arg(batch.defaults(row).layout, batch.value(row, QStringLiteral("CompanyName")));
    const QString product = batch.value(row, QStringLiteral("ProductCode"));
    if (!product.isEmpty() && !batch.isEdited(row, QStringLiteral("ProductCode")))
        text += u", " + tr("product %1 for %2").arg(product, batch.value(row, QStringLiteral("CountryCode")));
    return text;
}
