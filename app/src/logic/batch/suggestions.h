#pragma once

#include "finding.h"
#include "label_layouts.h"

#include <QString>
#include <QStringList>

#include <optional>

// The values a label most likely meant where the built-in layouts are known to
// split one of its lines in the wrong place. Each rule looks at the fields as they
// are now (read, or edited by the operator) and proposes whole values; nothing is
// ever applied here.
namespace Suggestions {

// For a Postcode that does not fit its CountryCode:
// - standard layout, a city of two or more words: "2517 AK Den Haag" is read as
//   Postcode "2517 AK Den", City "Haag"; proposes Postcode "2517 AK", City "Den Haag";
// - standard layout, a Belgian postcode (four digits, 1000 to 9999) read with
//   CountryCode NL (the layout gives BE for Antwerpen alone): proposes CountryCode
//   "BE" and ProductCode "6350", and for a city of two or more words that begins
//   with a capital and a small letter ("8660 De Panne") the Postcode and City as above;
// - kv_ layout, an address line that ends in postcode and city without a country
//   word ("Meir 34 2000 Antwerpen"): the layout takes the third-last word (the
//   house number) for the postcode; proposes the HouseNo and the four digits as
//   the Postcode. Needs page 1's lines.
std::optional<Suggestion> forPostcode(const LabelLayouts::LabelFields& fields, const QStringList& lines);

// The surname prefixes (van, de, der, 't, ...) at the end of FirstName: "de" of
// "Jan de", "van der" of "Anna van der". Empty when there are none, when they are
// all of FirstName, or when Surname is empty. Only words in small letters count:
// the standard layout splits a name before its first capital after the first
// letter, so a prefix in capitals already begins the surname.
QString surnamePrefix(const LabelLayouts::LabelFields& fields);
// FirstName without that prefix and Surname with it in front ("Jan" / "de Vries").
std::optional<Suggestion> forSurnamePrefix(const LabelLayouts::LabelFields& fields);

// A HouseNo of a number and an addition, while HouseNoSuffix is empty: "12a",
// "12 A", "12-3", "12/2", "12 bus 4" propose HouseNo "12" and HouseNoSuffix "a",
// "A", "3", "2", "bus 4" (HouseNumber::split, the rule layout files split by).
std::optional<Suggestion> forHouseNoAddition(const LabelLayouts::LabelFields& fields);

}  // namespace Suggestions
