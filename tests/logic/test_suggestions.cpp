/*
 * Runs label lines through the field extraction and checks which corrections the warning code
 * proposes, word for word and in order. A data row gives a file name, which picks the layout, the
 * lines of one label and the expected texts; the test reads the fields, gathers the findings and
 * keeps those that carry a suggestion. Rows start from the shared standard or kv_ label, mostly
 * with one line replaced, so what a row reports comes from that line or from the fixture itself.
 * An empty expected list says that nothing is proposed, not that the label gave no findings.
 */
#include "label_fixtures.h"
#include "label_warnings.h"
#include "text_extractor.h"

#include <QTest>

using namespace LabelFixtures;

namespace {

// A kv_ label of 8 lines: one more line above the city, which moves the lines
// the layout reads down by one.
QStringList kvLabelOf8(const QString& address)
{
    // The address goes in at index 3, its place in the label of 7 lines, before the insert at
    // index 2 pushes it to index 4. With the two steps swapped it would overwrite the city line,
    // and the fixture's own address would be read.
    QStringList lines = with(kvLabel, 3, address);
    lines.insert(2, QStringLiteral("Afleveradres"));
    return lines;
}

}  // namespace

// The suggestions for the mis-splits the built-in layouts are known to make, from
// label lines as they come off real labels, each next to near-misses that must
// give none. A suggestion is only ever proposed: the fields stay as read.
class TestSuggestions : public QObject {
    Q_OBJECT

private slots:
    // The expected texts stand in the order the findings come: place, then surname prefix, then
    // house number. The right texts in another order fail.
    void suggestions_data()
    {
        QTest::addColumn<QString>("fileName");  // chooses the layout
        QTest::addColumn<QStringList>("lines");
        // Each finding that carries a suggestion, as quorvel-csv --check shows it.
        QTest::addColumn<QStringList>("suggested");

        // Line indexes count from 0. In the standard label, index 4 holds postcode and city, index
        // 6 the name and index 3 the street with its number; the kv_ label has its whole address
        // at index 3.
        const auto standardPlace = [](const char* place) { return with(standardLabel, 4, QString::fromUtf8(place)); };
        const auto standardName = [](const char* name) { return with(standardLabel, 6, QString::fromUtf8(name)); };
        const auto standardStreet = [](const char* street) { return with(standardLabel, 3, QString::fromUtf8(street)); };
        const auto kvAddress = [](const char* address) { return with(kvLabel, 3, QString::fromUtf8(address)); };
        const QString standard = QStringLiteral("8812.pdf");
        const QString kv = QStringLiteral("kv_8812.pdf");
        // The fixture's name, "Jan de Vries", gives a hint of its own in every standard label.
        const QString deVries = QStringLiteral(
            "FirstName \"Jan de\" ends in the surname prefix \"de\"; suggestion: Surname \"de Vries\", FirstName \"Jan\"");
        // Adds the name's hint at the end, behind a place suggestion. The house number rows can't
        // use it, as the hint comes first there.
        const auto andDeVries = [&deVries](QStringList suggested) { return suggested << deVries; };

        // A city of two or more words in the standard layout.
        QTest::newRow("Den Haag") << standard << standardPlace("2517 AK Den Haag")
                                  << andDeVries({QStringLiteral("Postcode \"2517 AK Den\" does not fit CountryCode NL;"
                                                                " suggestion: Postcode \"2517 AK\", City \"Den Haag\"")});
        // The layout cuts the line at its last space, so the city is read as "Rijn" and "Alphen
        // aan den" stays with the postcode. The suggestion cuts behind "2400 AA" instead and gives
        // the city all four words.
        QTest::newRow("Alphen aan den Rijn")
            << standard << standardPlace("2400 AA Alphen aan den Rijn")
            << andDeVries({QStringLiteral("Postcode \"2400 AA Alphen aan den\" does not fit CountryCode NL; suggestion:"
                                          " Postcode \"2400 AA\", City \"Alphen aan den Rijn\"")});
        // The space inside the postcode is optional, and the suggestion keeps the label's
        // spelling: "4611AB" does not become "4611 AB".
        QTest::newRow("Bergen op Zoom, postcode without space")
            << standard << standardPlace("4611AB Bergen op Zoom")
            << andDeVries({QStringLiteral("Postcode \"4611AB Bergen op\" does not fit CountryCode NL; suggestion:"
                                          " Postcode \"4611AB\", City \"Bergen op Zoom\"")});
        QTest::newRow("near-miss: 's-Gravenhage is one word")
            << standard << standardPlace("1234 AB 's-Gravenhage") << QStringList{deVries};
        QTest::newRow("near-miss: one-word city") << standard << standardPlace("1234 AB Utrecht") << QStringList{deVries};
        // The trailing space is the last one, so the postcode is read as "2517 AK Den" and the
        // city is empty. With no city word to join "Den" to, nothing is proposed.
        QTest::newRow("near-miss: no city after the words")
            << standard << standardPlace("2517 AK Den ") << QStringList{deVries};
        QTest::newRow("near-miss: postcode letters in small letters")
            << standard << standardPlace("2517 ak Den Haag") << QStringList{deVries};

        // A Belgian postcode in the standard layout, which gives BE for Antwerpen alone.
        QTest::newRow("Gent") << standard << standardPlace("9000 Gent")
                              << andDeVries({QStringLiteral("Postcode \"9000\" does not fit CountryCode NL; suggestion:"
                                                            " CountryCode \"BE\", ProductCode \"6350\"")});
        // 1000 is taken as Belgian and 0999 further down is not; the two rows hold the lower end
        // of the range.
        QTest::newRow("Brussel") << standard << standardPlace("1000 Brussel")
                                 << andDeVries({QStringLiteral("Postcode \"1000\" does not fit CountryCode NL; suggestion:"
                                                               " CountryCode \"BE\", ProductCode \"6350\"")});
        // One finding mends two mistakes: the cut at the last space, which gave "8660 De" and
        // "Panne", and the country, which is NL for a city other than Antwerpen. The product code
        // follows the country, 6350 in place of 3085.
        QTest::newRow("De Panne: Belgian and two words")
            << standard << standardPlace("8660 De Panne")
            << andDeVries({QStringLiteral("Postcode \"8660 De\" does not fit CountryCode NL; suggestion: CountryCode"
                                          " \"BE\", Postcode \"8660\", City \"De Panne\", ProductCode \"6350\"")});
        QTest::newRow("near-miss: Antwerpen is BE already")
            << standard << standardPlace("2000 Antwerpen") << QStringList{deVries};
        QTest::newRow("near-miss: 0999 is no Belgian postcode")
            << standard << standardPlace("0999 Gent") << QStringList{deVries};
        QTest::newRow("near-miss: five digits") << standard << standardPlace("12345 Gent") << QStringList{deVries};
        // Too few letters for a Dutch postcode, and it must not pass for the Belgian postcode 1234
        // with a city "A Den Haag" either.
        QTest::newRow("near-miss: one postcode letter")
            << standard << standardPlace("1234 A Den Haag") << QStringList{deVries};

        // A kv_ address line without a country word: the house number was taken for the postcode.
        QTest::newRow("kv Meir, no country")
            << kv << kvAddress("Meir 34 2000 Antwerpen")
            << QStringList{QStringLiteral("Postcode \"34\" does not fit CountryCode BE; suggestion: HouseNo"
                                          " \"34\", Postcode \"2000\"")};
        QTest::newRow("kv of 8 lines, no country")
            << kv << kvLabelOf8(QStringLiteral("Veldstraat 5 9000 Gent"))
            << QStringList{QStringLiteral(
                   "Postcode \"5\" does not fit CountryCode BE; suggestion: HouseNo \"5\", Postcode \"9000\"")};
        // The third-last word is the box number, so 2 is read as the postcode. The house number is
        // cut in front of the four digits and is read as "34 bus 2" in spite of that, which is why
        // a second suggestion splits it.
        QTest::newRow("kv with a box number, no country")
            << kv << kvAddress("Meir 34 bus 2 2000 Antwerpen")
            << QStringList{QStringLiteral("Postcode \"2\" does not fit CountryCode BE; suggestion: HouseNo \"34 bus 2\","
                                          " Postcode \"2000\""),
                           QStringLiteral("HouseNo \"34 bus 2\" has an addition; suggestion: HouseNo \"34\","
                                          " HouseNoSuffix \"bus 2\"")};
        QTest::newRow("near-miss: kv with country") << kv << kvLabel << QStringList();
        // The missing country and the second city word cancel out: the third-last word is 9100, so
        // the postcode is right as read.
        QTest::newRow("near-miss: kv two-word city, no country")
            << kv << kvAddress("Meir 34 9100 Sint Niklaas") << QStringList();
        // The third-last word is "Meir", yet an address that ends in its four digits gets no
        // suggestion.
        QTest::newRow("near-miss: kv without city") << kv << kvAddress("Meir 34 2000") << QStringList();

        // A surname prefix left at the end of FirstName.
        QTest::newRow("van der") << standard << standardName("Anna van der Berg")
                                 << QStringList{QStringLiteral(
                                        "FirstName \"Anna van der\" ends in the surname prefix \"van der\"; suggestion:"
                                        " Surname \"van der Berg\", FirstName \"Anna\"")};
        // The longest prefix is moved: "van den" as a whole, not "den" alone.
        QTest::newRow("van den") << standard << standardName("Piet van den Bosch")
                                 << QStringList{QStringLiteral(
                                        "FirstName \"Piet van den\" ends in the surname prefix \"van den\"; suggestion:"
                                        " Surname \"van den Bosch\", FirstName \"Piet\"")};
        QTest::newRow("ter") << standard << standardName("Kees ter Horst")
                             << QStringList{QStringLiteral("FirstName \"Kees ter\" ends in the surname prefix \"ter\";"
                                                           " suggestion: Surname \"ter Horst\", FirstName \"Kees\"")};
        QTest::newRow("'t") << standard << standardName("Klaas 't Hart")
                            << QStringList{QStringLiteral("FirstName \"Klaas 't\" ends in the surname prefix \"'t\";"
                                                          " suggestion: Surname \"'t Hart\", FirstName \"Klaas\"")};
        QTest::newRow("el") << standard << standardName("Mohamed el Amrani")
                            << QStringList{QStringLiteral("FirstName \"Mohamed el\" ends in the surname prefix \"el\";"
                                                          " suggestion: Surname \"el Amrani\", FirstName \"Mohamed\"")};
        QTest::newRow("du") << standard << standardName("Marie du Bois")
                            << QStringList{QStringLiteral("FirstName \"Marie du\" ends in the surname prefix \"du\";"
                                                          " suggestion: Surname \"du Bois\", FirstName \"Marie\"")};
        QTest::newRow("van 't") << standard << standardName("Jan van 't Hek")
                                << QStringList{QStringLiteral(
                                       "FirstName \"Jan van 't\" ends in the surname prefix \"van 't\"; suggestion:"
                                       " Surname \"van 't Hek\", FirstName \"Jan\"")};
        // The name is split at the first capital after its first character, here the D, so the
        // surname is read as "De Vries" with nothing to move.
        QTest::newRow("near-miss: prefix in capitals begins the surname")
            << standard << standardName("Jan De Vries") << QStringList();
        QTest::newRow("near-miss: no prefix") << standard << standardName("Sara Smit") << QStringList();
        // FirstName is read as "de"; moving it would leave no first name.
        QTest::newRow("near-miss: nothing but the prefix before the surname")
            << standard << standardName("de Vries") << QStringList();
        // Read as FirstName "Maria del" and Surname "Carmen Ruiz". "del" must stay off the list of
        // prefixes, or the surname would become "del Carmen Ruiz".
        QTest::newRow("near-miss: a Spanish del is part of the first names")
            << standard << standardName("Maria del Carmen Ruiz") << QStringList();
        QTest::newRow("near-miss: kv takes first and last word")
            << kv << with(kvLabel, 0, QStringLiteral("Piet de Smet")) << QStringList();

        // A house number with an addition; HouseNoSuffix is empty in every row a layout gives.
        QTest::newRow("12a")
            << standard << standardStreet("Dorpsstraat 12a")
            << QStringList{
                   deVries,
                   QStringLiteral("HouseNo \"12a\" has an addition; suggestion: HouseNo \"12\", HouseNoSuffix \"a\"")};
        // The hyphen, like the slash in the next row, only separates: the suffix is "3", not "-3".
        QTest::newRow("12-3")
            << standard << standardStreet("Dorpsstraat 12-3")
            << QStringList{
                   deVries,
                   QStringLiteral("HouseNo \"12-3\" has an addition; suggestion: HouseNo \"12\", HouseNoSuffix \"3\"")};
        QTest::newRow("12/2")
            << standard << standardStreet("Dorpsstraat 12/2")
            << QStringList{
                   deVries,
                   QStringLiteral("HouseNo \"12/2\" has an addition; suggestion: HouseNo \"12\", HouseNoSuffix \"2\"")};
        QTest::newRow("kv 12 A") << kv << kvAddress("Meir 12 A 2000 Antwerpen Belgie")
                                 << QStringList{QStringLiteral(
                                        "HouseNo \"12 A\" has an addition; suggestion: HouseNo \"12\", HouseNoSuffix \"A\"")};
        QTest::newRow("kv 12 bus 4") << kv << kvAddress("Meir 12 bus 4 2000 Antwerpen Belgie")
                                     << QStringList{QStringLiteral("HouseNo \"12 bus 4\" has an addition; suggestion:"
                                                                   " HouseNo \"12\", HouseNoSuffix \"bus 4\"")};
        QTest::newRow("near-miss: plain number") << kv << kvLabel << QStringList();
        // The cut at the last space gives street "Dorpsstraat 12" and house number "A", which has
        // no number to split an addition from.
        QTest::newRow("near-miss: standard 12 A leaves the letter alone")
            << standard << standardStreet("Dorpsstraat 12 A") << QStringList{deVries};
        // HouseNo is read as "12 bus"; the word counts as an addition only with a number behind
        // it.
        QTest::newRow("near-miss: bus without its number")
            << kv << kvAddress("Meir 12 bus 2000 Antwerpen Belgie") << QStringList();
        QTest::newRow("near-miss: two numbers") << kv << kvAddress("Meir 12 34 2000 Antwerpen Belgie") << QStringList();
    }

    // forFields gets the lines as well as the fields, because a suggestion can need text that no
    // field holds: for "Meir 34 2000 Antwerpen" the 2000 it proposes is in none of them.
    void suggestions()
    {
        QFETCH(QString, fileName);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, suggested);
        const LabelLayouts::LabelFields read = TextExtractor::getFields(fileName, lines);
        QStringList found;
        // The expected lists depend on forFields coming before hints. Findings without a
        // suggestion are passed over, so a near-miss row may still have some.
        for (const Finding& finding : LabelWarnings::forFields(read, lines) + LabelWarnings::hints(read)) {
            if (finding.suggestion)
                found << LabelWarnings::withSuggestion(finding);
        }
        QCOMPARE(found, suggested);
    }
};

// Starts the tests with a QCoreApplication, so they run without a display.
QTEST_GUILESS_MAIN(TestSuggestions)
#include "test_suggestions.moc"
