#pragma once

#include "errors/zq_failure.h"
#include "file_check.h"
#include "label_layouts.h"
#include "layout.h"

#include <QList>
#include <QString>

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
    std::optional<ZQFailure> failure;                 // taken, and a required field missing
    QString refusal;  // not taken: why, in English ("keyword "X" not found"); empty for a file
                      // that could not be read or is not checked yet
};

struct Trial {
    QList<FileTrial> files;  // in the batch's order
    int taken() const;
    int read() const;  // taken and given a row
};

// The layout on every check's lines; a check that could not read its file (or
// nothing yet) is not taken.
Trial tryOn(const Layouts::Layout& layout, const QList<std::optional<FileCheck>>& checks);

}  // namespace LayoutTrial
