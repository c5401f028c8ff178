#pragma once

#include "errors/zq_failure.h"
#include "filesystem/fs_refs.h"
#include "finding.h"
#include "label_layouts.h"
#include "row_defaults.h"

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

// What one chosen file gives: its fields, or the reason it gives no row; plus the
// findings about the fields, which never block the row and never change a value.
struct FileCheck {
    enum class Status { Ok, Warning, Error };

    FileRef file{QString()};
    QString fileName;                                 // as FileExtension::nameOf gives it
    QString identity;                                 // the file's canonical path, to tell a file chosen twice
    std::optional<LabelLayouts::LabelFields> fields;  // empty when the file gives no row
    std::optional<ZQFailure> failure;                 // about the file; set when fields is empty
    QList<Finding> findings;                          // in column order, then the duplicates
    QStringList lines;        // page 1's line texts, when the file could be read; some suggestions need them
    QList<QRectF> lineBoxes;  // where each of lines lies on page 1 as drawn, in points from its top left
    QSizeF pageSize;          // page 1 as drawn, in points; empty when it could not be read
    QByteArray contentHash;   // of the file's bytes, taken before they were read when asked
                              // (BatchCheck::ContentHash); empty when not asked or unreadable
    // When the file gives no row: what its layout gives a row typed by hand
    // (Layouts::rowDefaults). Found with the check, off the window's thread, since
    // trying the layouts on its lines may take the budget of a page again.
    Layouts::RowDefaults defaults;

    Status status() const
    {
        if (!fields)
            return Status::Error;
        return warningTexts().isEmpty() ? Status::Ok : Status::Warning;
    }

    // The texts of the findings that are warnings (hints left out), in order.
    QStringList warningTexts() const
    {
        QStringList texts;
        for (const Finding& finding : findings) {
            if (!finding.isHint())
                texts << finding.text;
        }
        return texts;
    }

    // The failure as the CSV run reports it: "kv_8812.pdf: page 1 has 6 text lines; ...",
    // in English, control characters escaped.
    QString failureMessage() const { return QString::fromUtf8(failure->what()); }
    // The English reason alone, without the file's name.
    QString failureReason() const
    {
        return ZQFailure::fill(QString::fromUtf8(failure->text().source), failure->arguments());
    }
};
