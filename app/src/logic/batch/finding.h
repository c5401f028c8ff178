#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <optional>
#include <utility>

// Values proposed for a known mis-split of a label's line. Never applied by the
// program itself: the operator takes them (ReviewBatch::applySuggestion) or not.
struct Suggestion {
    QList<std::pair<QString, QString>> values;  // CSV column name -> proposed value, in column order

    bool operator==(const Suggestion&) const = default;
};

// One doubt about a file's fields, or a better split of them (a hint). Never
// blocks the row and never changes a value.
struct Finding {
    Q_GADGET

public:
    enum class Kind {
        Empty,            // a field the row should have is empty
        NoDigit,          // HouseNo without a digit
        PostcodeCountry,  // Postcode not of the CountryCode's shape
        EmailShape,       // Email not of the form local@domain.tld
        MobileShort,      // MobileNumber of fewer than 9 digits
        SpreadsheetRisk,  // a value a spreadsheet opening the CSV would run as a formula, or with a control character
        SameFile,         // the file is in the list before (value: that row's number, from 1)
        SameRecipient,    // an earlier file gives the same recipient (value: that file's name)
        SurnamePrefix,    // FirstName ends in a surname prefix ("Jan de" / "Vries"); a hint
        HouseNoAddition,  // HouseNo holds an addition that has a column of its own ("12a"); a hint
    };
    // Each kind by name: docs/review.md lists every one (tests/logic/test_kept_lists).
    Q_ENUM(Kind)

    QString field;  // a CSV column name ("Postcode"); empty for one about the whole file (a duplicate)
    Kind kind;
    QString value;  // the value it is about
    QString text;   // the text shown, in English or, where the window installs it, Dutch
    std::optional<Suggestion> suggestion;

    // A hint proposes a better split of values that the layout read by its rules;
    // it is no doubt about the row, so the row stays "ok" and the warnings the
    // window's list and quorvel-csv --check show leave it out.
    bool isHint() const { return kind == Kind::SurnamePrefix || kind == Kind::HouseNoAddition; }

    bool operator==(const Finding&) const = default;
};
