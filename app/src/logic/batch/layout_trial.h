#pragma once

#include "errors/zq_failure.h"
#include "file_check.h"
#include "label_layouts.h"
#include "layout.h"
#include "layout_pattern.h"

#include <QList>
#include <QString>

#include <chrono>
#include <optional>

// A layout that is not in use yet, tried on the files of a batch before it is
// saved: which files it takes and the row each gives, so the operator sees at once
// whether a taught layout holds for the supplier's other slips and leaves the
// others alone. Nothing is read again: the checks hold page 1's lines.
namespace LayoutTrial {

struct FileTrial {
    QString fileName;
    bool taken = false;                               // the layout's [match] holds
    std::optional<LabelLayouts::LabelFields> fields;  // taken, and every required field found
    std::optional<ZQFailure> failure;                 // taken, and a required field missing; or the
                                                      // page's budget spent trying it
    std::optional<ZQFailure> refusal;                 // not taken: why ("keyword "X" not found"); nothing for a
                                                      // file that could not be read or is not checked yet
};

struct Trial {
    QList<FileTrial> files;  // in the batch's order
    int taken() const;
    int read() const;  // taken and given a row
};

// The layout on every check's lines, each page within its own matching budget as
// the reading has; a check that could not read its file (or nothing yet) is not taken.
Trial tryOn(const Layouts::Layout& layout, const QList<std::optional<FileCheck>>& checks,
            std::chrono::milliseconds budget = Layouts::MatchBudget::perPage);

}  // namespace LayoutTrial
