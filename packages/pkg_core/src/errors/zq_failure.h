#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <stdexcept>

// The English template of a failure message, with %1 to %9 where its arguments go.
// Written where the failure is raised as QT_TRANSLATE_NOOP("ZQFailure", "...") so
// that Qt's translation tools find it; QT_TRANSLATE_NOOP3 adds a disambiguation
// when two failures share one English text but deserve different translations.
struct ZQFailureText {
    const char* source;
    const char* disambiguation = nullptr;
};

// A failure an operator may be told about. what() is the plain English message:
// the template with the arguments put in place. A front end in another language
// looks the template up in its translations (context "ZQFailure") and fills in the
// same arguments, so it never parses English text. The arguments may hold more
// than the English uses, for a translation that says more.
//
// A failure about one file carries that file's name besides the reason's template
// and arguments; its message, told by whoever names the file, puts the name in
// front of the reason: "scan.pdf: this PDF has no pages."
class ZQFailure : public std::runtime_error {
public:
    explicit ZQFailure(ZQFailureText text, QStringList arguments = {});
    // The failure `reason` about the file with the given name, whose English
    // message is `message`.
    ZQFailure(const QString& fileName, const ZQFailure& reason, const QString& message);

    // The error itself when it is a ZQFailure; any other error as an unexpected
    // failure whose one argument, and English text, is the error's message.
    static ZQFailure of(const std::exception& error);

    const ZQFailureText& text() const { return m_text; }
    const QStringList& arguments() const { return m_arguments; }
    const QString& fileName() const { return m_fileName; }  // empty when about no one file

    // The template with each %1 to %9 replaced by that argument, in one pass: an
    // argument that itself holds "%1" stays as it is. A number without an
    // argument stays too.
    static QString fill(QStringView text, const QStringList& arguments);

private:
    ZQFailureText m_text;
    QStringList m_arguments;
    QString m_fileName;
};
