#pragma once

#include "extraction_error.h"
#include "file_check.h"
#include "filesystem/fs_refs.h"
#include "label_layouts.h"
#include "page_lines.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Turns one batch of one-page PDF order documents into the text of one shipment CSV:
// a header line and one row per file, in list order. A TextExtractor serves one run.
//
// The layout of a file: the first layout file in use that takes it (Layouts), else
// one of the built-in layouts, told by its name alone: a name beginning with "kv_"
// has the kv_ layout (company "Kelvaro"), every other name the standard one
// ("Quorvel"). Every field comes from a fixed position in the text lines of page 1.
class TextExtractor {
public:
    TextExtractor(QList<FileRef> pdfFiles, QString orderReferentie);

    // The whole CSV text: header and rows joined with line feeds, no line feed after
    // the last line. Synchronous; every file is read, on all cores (BatchCheck). Throws
    // BatchError naming every file that gives no row; no partial text is returned.
    // Needs no standard folders: file names are taken with FileExtension::nameOf, so
    // that the command-line tool can write to a path it was given where HOME has none.
    QString doProcess() const;

    // The CSV text of these checks of pdfFiles (same files, same order), made by a
    // ReviewBatch without edits. Throws BatchError when any of them gives no row;
    // findings do not count.
    QString getCsvText(const QList<FileCheck>& checks) const;

    // The fields of one file: reads it, asks the text-line source for page 1 and maps
    // the lines with getFields; fileName (no folders) chooses the layout. Throws
    // ExtractionError naming fileName. Shares nothing between calls, so files may be
    // read on several threads at once.
    static LabelLayouts::LabelFields doExtractFieldsFromPdf(const FileRef& file, const QString& fileName);

    // The first step of that: page 1's line texts, read by a reader process when
    // the window uses them, else in this process. Throws ExtractionError naming fileName.
    static QStringList readLines(const FileRef& file, const QString& fileName);
    // The same read, with each line's box on the page.
    static LinesOfPage readPage(const FileRef& file, const QString& fileName);

    // The mapping of one file's text lines to its fields: the first layout file in
    // use that takes the file (Layouts), else the built-in layouts. Pure: no file, no
    // PDF. Throws ExtractionError naming fileName when a line or a piece the layout
    // needs is missing.
    static LabelLayouts::LabelFields getFields(const QString& fileName, const QStringList& lines);

    // The built-in layouts alone: fileName (no folders) chooses between them. Throws
    // ExtractionError as getFields does.
    static LabelLayouts::LabelFields getBuiltInFields(const QString& fileName, const QStringList& lines);

private:
    // The row of the fields, with the order reference in front.
    static QString getRow(const LabelLayouts::LabelFields& fields, const QString& orderReferentie);

    // The first ASCII capital letter at position 1 or later, as a one-character text;
    // "niks gevonden" when there is none. Position 0 is never looked at.
    static QString getFirstCapitalLetter(const QString& text);

    QList<FileRef> m_pdfFiles;
    QString m_orderReferentie;

    friend class TestTextExtractor;
};
