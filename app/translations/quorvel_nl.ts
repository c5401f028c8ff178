<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="nl_NL" sourcelanguage="en_US">
<context>
    <name>CautiousQuestion</name>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
</context>
<context>
    <name>DropHighlight</name>
    <message numerus="yes">
        <source>Release to choose %n PDF file(s)</source>
        <translation>
            <numerusform>Laat los om deze PDF te kiezen</numerusform>
            <numerusform>Laat los om deze PDF&apos;s te kiezen</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LabelPreview</name>
    <message>
        <source>Label preview</source>
        <translation>Voorbeeld van het label</translation>
    </message>
    <message>
        <source>No file chosen</source>
        <translation>Geen bestand gekozen</translation>
    </message>
    <message>
        <source>Click (or press F4) to see the label larger</source>
        <translation>Klik (of druk op F4) om het label groter te zien</translation>
    </message>
</context>
<context>
    <name>LabelWarnings</name>
    <message>
        <source>%1 is empty</source>
        <translation>%1 is leeg</translation>
    </message>
    <message>
        <source>HouseNo %1 has no digit</source>
        <translation>Huisnummer %1 heeft geen cijfer</translation>
    </message>
    <message>
        <source>Postcode %1 does not fit CountryCode %2</source>
        <translation>Postcode %1 past niet bij Land %2</translation>
    </message>
    <message>
        <source>Email %1 is not of the form local@domain.tld</source>
        <translation>E-mail %1 is geen e-mailadres van de vorm naam@domein.nl</translation>
    </message>
    <message>
        <source>the same file as no. %1 in the list</source>
        <translation>hetzelfde bestand als nr. %1 in de lijst</translation>
    </message>
    <message>
        <source>the same recipient as %1 (Surname %2, Postcode %3, HouseNo %4)</source>
        <translation>dezelfde ontvanger als %1 (Achternaam %2, Postcode %3, Huisnummer %4)</translation>
    </message>
    <message>
        <source>Surname</source>
        <translation>Achternaam</translation>
    </message>
    <message>
        <source>FirstName</source>
        <translation>Voornaam</translation>
    </message>
    <message>
        <source>Street</source>
        <translation>Straat</translation>
    </message>
    <message>
        <source>HouseNo</source>
        <translation>Huisnummer</translation>
    </message>
    <message>
        <source>Postcode</source>
        <translation>Postcode</translation>
    </message>
    <message>
        <source>City</source>
        <translation>Plaats</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>MobileNumber</source>
        <translation>Mobiel</translation>
    </message>
    <message>
        <source>FirstName %1 ends in the surname prefix %2</source>
        <translation>Voornaam %1 eindigt op het tussenvoegsel %2</translation>
    </message>
    <message>
        <source>HouseNo %1 has an addition</source>
        <translation>Huisnummer %1 heeft een toevoeging</translation>
    </message>
    <message>
        <source>CompanyName</source>
        <translation>Bedrijfsnaam</translation>
    </message>
    <message>
        <source>CountryCode</source>
        <translation>Land</translation>
    </message>
    <message>
        <source>HouseNoSuffix</source>
        <translation>Toevoeging</translation>
    </message>
    <message>
        <source>ProductCode</source>
        <translation>Productcode</translation>
    </message>
    <message>
        <source>suggestion: %1</source>
        <translation>voorstel: %1</translation>
    </message>
    <message>
        <source>%1 %2 begins with %3: a spreadsheet that opens the CSV runs it as a formula</source>
        <translation>%1 %2 begint met %3: een spreadsheet die de CSV opent, voert dit uit als formule</translation>
    </message>
    <message>
        <source>%1 %2 holds the control character %3, which a spreadsheet can take for the start of a formula or a new row</source>
        <translation>%1 %2 bevat het stuurteken %3, dat een spreadsheet kan lezen als het begin van een formule of van een nieuwe rij</translation>
    </message>
    <message>
        <source>MobileNumber %1 has fewer than %2 digits</source>
        <translation>Mobiel %1 heeft minder dan %2 cijfers</translation>
    </message>
</context>
<context>
    <name>LabelZoomView</name>
    <message>
        <source>Label</source>
        <translation>Label</translation>
    </message>
    <message>
        <source>Zoom: Ctrl + wheel, + and -; 0 fits the window</source>
        <translation>Zoomen: Ctrl + wieltje, + en -; 0 past het in het venster</translation>
    </message>
</context>
<context>
    <name>MyApp</name>
    <message>
        <source>QUORVEL - make CSV file</source>
        <translation>QUORVEL - maak CSV file</translation>
    </message>
    <message>
        <source>A layout file cannot be used and is left out: %1</source>
        <translation>Een layout-bestand is niet bruikbaar en wordt overgeslagen: %1</translation>
    </message>
    <message numerus="yes">
        <source>(and %n more)</source>
        <translation>
            <numerusform>(en nog %n)</numerusform>
            <numerusform>(en nog %n)</numerusform>
        </translation>
    </message>
    <message>
        <source>A layout file is used, with a warning: %1</source>
        <translation>Een layout-bestand wordt gebruikt, met een waarschuwing: %1</translation>
    </message>
</context>
<context>
    <name>MyHomePage</name>
    <message>
        <source>Reference</source>
        <translation>Referentie</translation>
    </message>
    <message>
        <source>For reference, enter the order number...</source>
        <translation>Voor referentie geef het ordernummer op...</translation>
    </message>
    <message>
        <source>Choose the PDFs</source>
        <translation>Kies de PDFjes</translation>
    </message>
    <message>
        <source>Chosen PDF files</source>
        <translation>Gekozen PDF-bestanden</translation>
    </message>
    <message>
        <source>Make the CSV file</source>
        <translation>Maak de CSV file</translation>
    </message>
    <message>
        <source>Clear the app!</source>
        <translation>Clear de app!</translation>
    </message>
    <message>
        <source>Checking… %1 of %2</source>
        <translation>Controleren… %1 van %2</translation>
    </message>
    <message numerus="yes">
        <source>%n PDF(s): %1 good, %2 with a warning, %3 failing</source>
        <translation>
            <numerusform>%n PDF: %1 goed, %2 met waarschuwing, %3 fout</numerusform>
            <numerusform>%n PDF&apos;s: %1 goed, %2 met waarschuwing, %3 fout</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>(and %n more PDF(s) failing)</source>
        <translation>
            <numerusform>(en nog %n PDF met een fout)</numerusform>
            <numerusform>(en nog %n PDF&apos;s met een fout)</numerusform>
        </translation>
    </message>
    <message>
        <source>The CSV file could not be opened: no program on this computer opens it. Open it yourself: %1</source>
        <translation>De CSV file kon niet geopend worden: geen programma op deze computer opent hem. Open hem zelf: %1</translation>
    </message>
    <message numerus="yes">
        <source>with %n row(s), written on %1 at %2</source>
        <translation>
            <numerusform>met %n rij, geschreven op %1 om %2</numerusform>
            <numerusform>met %n rijen, geschreven op %1 om %2</numerusform>
        </translation>
    </message>
    <message>
        <source>written on %1 at %2</source>
        <translation>geschreven op %1 om %2</translation>
    </message>
    <message>
        <source>%1 already exists, %2.
Replace it with the new CSV file?</source>
        <translation>%1 bestaat al, %2.
Vervangen door de nieuwe CSV file?</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Vervangen</translation>
    </message>
    <message>
        <source>Nothing was written: %1 stays as it was.</source>
        <translation>Er is niets geschreven: %1 blijft zoals het was.</translation>
    </message>
    <message>
        <source>, %1 left out</source>
        <translation>, %1 weggelaten</translation>
    </message>
    <message>
        <source>, %1 edited</source>
        <translation>, %1 aangepast</translation>
    </message>
    <message>
        <source>no reference entered</source>
        <translation>geen referentie ingevuld</translation>
    </message>
    <message>
        <source>The CSV file&apos;s name then begins with &quot;_quorvel_&quot;, and YourReference stays empty in every row.</source>
        <translation>De naam van de CSV file begint dan met &quot;_quorvel_&quot;, en YourReference blijft in elke rij leeg.</translation>
    </message>
    <message numerus="yes">
        <source>%n correction(s)</source>
        <translation>
            <numerusform>%n aanpassing</numerusform>
            <numerusform>%n aanpassingen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n left-out file(s)</source>
        <translation>
            <numerusform>%n weggelaten bestand</numerusform>
            <numerusform>%n weggelaten bestanden</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <translation>%1 en %2</translation>
    </message>
    <message numerus="yes">
        <source>%1 will be lost.</source>
        <translation>
            <numerusform>%1 gaat verloren.</numerusform>
            <numerusform>%1 gaan verloren.</numerusform>
        </translation>
    </message>
    <message>
        <source>&quot;Clear de app!&quot; starts again with an empty screen.</source>
        <translation>&quot;Clear de app!&quot; begint opnieuw met een leeg scherm.</translation>
    </message>
    <message>
        <source>The layout is saved in %1 and reads this batch and every next one.</source>
        <translation>De layout is opgeslagen in %1 en leest deze batch en elke volgende.</translation>
    </message>
</context>
<context>
    <name>ReviewPanel</name>
    <message>
        <source>Use suggestion</source>
        <translation>Gebruik voorstel</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Terugzetten</translation>
    </message>
    <message>
        <source>Back to the values of the PDF</source>
        <translation>Terug naar de waarden uit de PDF</translation>
    </message>
    <message>
        <source>Leave out</source>
        <translation>Weglaten</translation>
    </message>
    <message>
        <source>Next to look at (F8)</source>
        <translation>Volgende om te bekijken (F8)</translation>
    </message>
    <message>
        <source>Take along</source>
        <translation>Meenemen</translation>
    </message>
    <message>
        <source>Choose a row to see what was found in it.</source>
        <translation>Kies een rij om te zien wat erin gevonden is.</translation>
    </message>
    <message>
        <source>%1: being checked…</source>
        <translation>%1: wordt gecontroleerd…</translation>
    </message>
    <message>
        <source>%1 is left out: the CSV file gets no row for it.</source>
        <translation>%1 is weggelaten: het CSV-bestand krijgt er geen rij voor.</translation>
    </message>
    <message>
        <source>Type what is missing (%1), or leave the file out.</source>
        <translation>Typ wat ontbreekt (%1), of laat het bestand weg.</translation>
    </message>
    <message>
        <source>From the layout %1: company %2</source>
        <translation>Van de layout %1: bedrijf %2</translation>
    </message>
    <message>
        <source>product %1 for %2</source>
        <translation>product %1 voor %2</translation>
    </message>
    <message>
        <source>%1: no remarks.</source>
        <translation>%1: geen opmerkingen.</translation>
    </message>
    <message>
        <source>Teach this label (F9)</source>
        <translation>Leer dit label (F9)</translation>
    </message>
</context>
<context>
    <name>ReviewTableModel</name>
    <message>
        <source>House no.</source>
        <translation>Huisnr.</translation>
    </message>
    <message>
        <source>Product</source>
        <translation>Product</translation>
    </message>
    <message>
        <source>waiting</source>
        <translation>wacht</translation>
    </message>
    <message>
        <source>good</source>
        <translation>goed</translation>
    </message>
    <message>
        <source>with a warning</source>
        <translation>met waarschuwing</translation>
    </message>
    <message>
        <source>failing</source>
        <translation>fout</translation>
    </message>
    <message>
        <source>left out</source>
        <translation>weggelaten</translation>
    </message>
    <message>
        <source>Layout: %1</source>
        <translation>Layout: %1</translation>
    </message>
    <message>
        <source>From the PDF: &quot;%1&quot;</source>
        <translation>Uit de PDF: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Bestand</translation>
    </message>
    <message>
        <source>Suffix</source>
        <translation>Toev.</translation>
    </message>
    <message>
        <source>Company: %1</source>
        <translation>Bedrijf: %1</translation>
    </message>
</context>
<context>
    <name>TeachPage</name>
    <message>
        <source>The label&apos;s lines</source>
        <translation>De regels van het label</translation>
    </message>
</context>
<context>
    <name>TeachView</name>
    <message>
        <source>Name</source>
        <translation>Naam</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adres</translation>
    </message>
    <message>
        <source>Postcode and city</source>
        <translation>Postcode en plaats</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>Land</translation>
    </message>
    <message>
        <source>E-mail</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>Mobile</source>
        <translation>Mobiel</translation>
    </message>
    <message>
        <source>Teach this label</source>
        <translation>Leer dit label</translation>
    </message>
    <message>
        <source>Point at a line (click, or the arrow keys) and say what it holds (1 to 6; Delete takes it off).</source>
        <translation>Wijs een regel aan (klik, of de pijltjestoetsen) en zeg wat erop staat (1 tot 6; Delete haalt het weg).</translation>
    </message>
    <message>
        <source>&amp;Label</source>
        <translation>&amp;Label</translation>
    </message>
    <message>
        <source>&amp;Supplier</source>
        <translation>Le&amp;verancier</translation>
    </message>
    <message>
        <source>&amp;CompanyName in the CSV</source>
        <translation>&amp;Bedrijfsnaam in de CSV</translation>
    </message>
    <message>
        <source>Nothing (Delete)</source>
        <translation>Niets (Delete)</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Bestand</translation>
    </message>
    <message>
        <source>Outcome</source>
        <translation>Uitkomst</translation>
    </message>
    <message>
        <source>Row in the CSV</source>
        <translation>Rij in de CSV</translation>
    </message>
    <message>
        <source>The layout on this batch</source>
        <translation>De layout op deze batch</translation>
    </message>
    <message>
        <source>Save the layout (Ctrl+S)</source>
        <translation>Layout opslaan (Ctrl+S)</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
    <message>
        <source> (taught)</source>
        <translation> (geleerd)</translation>
    </message>
    <message>
        <source>Point at the line with the name first.</source>
        <translation>Wijs eerst de regel met de naam aan.</translation>
    </message>
    <message>
        <source>The layout does not take this label: it lacks the supplier&apos;s fixed words.</source>
        <translation>De layout neemt dit label niet: de vaste woorden van de leverancier ontbreken erop.</translation>
    </message>
    <message>
        <source>Not found on this label: %1.</source>
        <translation>Niet gevonden op dit label: %1.</translation>
    </message>
    <message>
        <source>Still to point at: %1.</source>
        <translation>Nog aan te wijzen: %1.</translation>
    </message>
    <message>
        <source>%1: no fixed text finds its line on every taught label; it stays empty.</source>
        <translation>%1: geen vaste tekst vindt die regel op elk geleerd label; het blijft leeg.</translation>
    </message>
    <message numerus="yes">
        <source>On this batch the layout takes %1 of %n PDF(s); %2 give a row.</source>
        <translation>
            <numerusform>Op deze batch neemt de layout %1 van %n PDF; %2 geven een rij.</numerusform>
            <numerusform>Op deze batch neemt de layout %1 van %n PDF&apos;s; %2 geven een rij.</numerusform>
        </translation>
    </message>
    <message>
        <source>not taken</source>
        <translation>niet genomen</translation>
    </message>
    <message>
        <source>taken</source>
        <translation>genomen</translation>
    </message>
    <message>
        <source>taken, no row</source>
        <translation>genomen, geen rij</translation>
    </message>
    <message>
        <source>not read</source>
        <translation>niet gelezen</translation>
    </message>
    <message>
        <source>The layout could not be saved: the folder %1 cannot be made.</source>
        <translation>De layout kon niet worden opgeslagen: de map %1 kan niet worden gemaakt.</translation>
    </message>
    <message>
        <source>%1 already exists.
Replace it with the new layout?</source>
        <translation>%1 bestaat al.
Vervangen door de nieuwe layout?</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Vervangen</translation>
    </message>
</context>
<context>
    <name>ZQFailure</name>
    <message>
        <source>this file cannot be read: %1</source>
        <translation>dit bestand kan niet worden gelezen: kies het opnieuw, of kopieer het eerst naar een map op deze computer.</translation>
    </message>
    <message>
        <source>this file cannot be read: %1</source>
        <comment>the file is missing</comment>
        <translation>dit bestand bestaat niet meer, het is verplaatst of verwijderd: kies het opnieuw.</translation>
    </message>
    <message>
        <source>this file cannot be read: %1</source>
        <comment>no permission to read</comment>
        <translation>u mag dit bestand niet lezen: vraag toegang, of kopieer het naar een map van uzelf en kies het daar.</translation>
    </message>
    <message>
        <source>this file cannot be read: it is a folder</source>
        <translation>dit is een map, geen PDF-bestand: kies de PDF-bestanden in die map.</translation>
    </message>
    <message>
        <source>this file cannot be read: it is not a regular file</source>
        <translation>dit is geen gewoon bestand: kies een PDF-bestand.</translation>
    </message>
    <message>
        <source>this file cannot be read: it is larger than %1 MB, far more than an order document</source>
        <translation>dit bestand is groter dan %1 MB, veel groter dan een orderlabel: kies het juiste PDF-bestand.</translation>
    </message>
    <message>
        <source>no four-digit postcode in the address on line %1 (&quot;%2&quot;)</source>
        <translation>het adres op regel %1 (&quot;%2&quot;) heeft geen postcode van vier cijfers: controleer het label.</translation>
    </message>
    <message>
        <source>no house number before the four-digit postcode in the address on line %1 (&quot;%2&quot;)</source>
        <translation>het adres op regel %1 (&quot;%2&quot;) heeft geen huisnummer voor de postcode: controleer het label.</translation>
    </message>
    <message>
        <source>fewer than 3 words in the address on line %1 (&quot;%2&quot;)</source>
        <translation>het adres op regel %1 (&quot;%2&quot;) heeft minder dan 3 woorden: controleer het label.</translation>
    </message>
    <message>
        <source>no &quot;m &quot; or &quot;M &quot; before the mobile number on line %1 (&quot;%2&quot;)</source>
        <translation>op regel %1 (&quot;%2&quot;) staat geen &quot;m &quot; of &quot;M &quot; voor het mobiele nummer: controleer het label. Is het een label van Kelvaro? Dan begint de bestandsnaam met kv_.</translation>
    </message>
    <message>
        <source>no space before the e-mail address on line %1 (&quot;%2&quot;)</source>
        <translation>op regel %1 (&quot;%2&quot;) staat geen spatie voor het e-mailadres: controleer het label.</translation>
    </message>
    <message>
        <source>no &quot;Mobiel: &quot; on line %1 (&quot;%2&quot;)</source>
        <translation>op regel %1 (&quot;%2&quot;) staat geen &quot;Mobiel: &quot;: controleer het label. Is het geen label van Kelvaro? Dan hoort de bestandsnaam niet met kv_ te beginnen.</translation>
    </message>
    <message>
        <source>page 1 has no text lines; at least %2 are needed</source>
        <translation>pagina 1 heeft geen tekstregels, een orderlabel heeft er minstens %2: kies het juiste bestand. Een gescande PDF is niet te lezen.</translation>
    </message>
    <message>
        <source>page 1 has 1 text line; at least %2 are needed</source>
        <translation>pagina 1 heeft 1 tekstregel, een orderlabel heeft er minstens %2: kies het juiste bestand.</translation>
    </message>
    <message>
        <source>page 1 has %1 text lines; at least %2 are needed</source>
        <translation>pagina 1 heeft %1 tekstregels, een orderlabel heeft er minstens %2: kies het juiste bestand.</translation>
    </message>
    <message>
        <source>%1</source>
        <comment>an unexpected failure</comment>
        <translation>Er ging iets onverwachts mis (%1). Probeer het opnieuw; gaat het weer mis, geef deze melding dan door.</translation>
    </message>
    <message>
        <source>Unhandled resolver for &apos;documents&apos; folder in %1.</source>
        <translation>De map Documents ontbreekt in %1: maak hem aan en probeer opnieuw.</translation>
    </message>
    <message>
        <source>Unhandled resolver for &apos;downloads&apos; folder.</source>
        <translation>De downloadmap %1 ontbreekt: maak hem aan en probeer opnieuw.</translation>
    </message>
    <message>
        <source>Cannot create the folder %1.</source>
        <translation>De map %1 kan niet worden aangemaakt: maak hem zelf aan en probeer opnieuw.</translation>
    </message>
    <message>
        <source>Unhandled resolver for &apos;executable&apos; folder.</source>
        <translation>De map van het programma is niet te vinden: start QUORVEL opnieuw.</translation>
    </message>
    <message>
        <source>the first page of this PDF holds more content than can be read.</source>
        <translation>de eerste pagina van deze PDF bevat veel meer dan een orderlabel en kan niet worden gelezen: kies het juiste bestand.</translation>
    </message>
    <message>
        <source>this PDF is built in a way that would take too much memory or time to read.</source>
        <translation>deze PDF is zo opgebouwd dat lezen te veel geheugen of tijd zou kosten: kies het juiste bestand.</translation>
    </message>
    <message>
        <source>there was not enough memory to read this PDF.</source>
        <translation>er was niet genoeg geheugen om deze PDF te lezen: sluit andere programma&apos;s en probeer het opnieuw.</translation>
    </message>
    <message>
        <source>this PDF is protected by a password.</source>
        <translation>deze PDF is beveiligd met een wachtwoord: bewaar hem zonder wachtwoord en kies hem opnieuw.</translation>
    </message>
    <message>
        <source>this file is not a readable PDF document.</source>
        <translation>dit is geen leesbare PDF: kies het juiste bestand.</translation>
    </message>
    <message>
        <source>this PDF has no pages.</source>
        <translation>deze PDF heeft geen pagina&apos;s: kies het juiste bestand.</translation>
    </message>
    <message>
        <source>this file cannot be written: the folder does not exist</source>
        <translation>dit bestand kan niet worden opgeslagen: de map bestaat niet. Maak hem aan en probeer opnieuw.</translation>
    </message>
    <message>
        <source>this file cannot be written: a folder has that name</source>
        <translation>dit bestand kan niet worden opgeslagen: er staat al een map met deze naam. Geef een andere referentie, of hernoem of verwijder die map.</translation>
    </message>
    <message>
        <source>this file cannot be written: the disk is full</source>
        <translation>dit bestand kan niet worden opgeslagen: de schijf is vol. Maak ruimte vrij en probeer opnieuw.</translation>
    </message>
    <message>
        <source>this file cannot be written: permission denied</source>
        <translation>dit bestand kan niet worden opgeslagen: u mag in deze map niet schrijven. Vraag toegang en probeer opnieuw.</translation>
    </message>
    <message>
        <source>this file cannot be written: the disk is read-only</source>
        <translation>dit bestand kan niet worden opgeslagen: op deze schijf kan niet worden geschreven. Maak hem beschrijfbaar en probeer opnieuw.</translation>
    </message>
    <message>
        <source>this file cannot be written: not all of it reached the disk</source>
        <translation>dit bestand kan niet worden opgeslagen: niet alles kwam op de schijf. Controleer of er ruimte is en probeer opnieuw.</translation>
    </message>
    <message>
        <source>this file cannot be written: %1</source>
        <translation>dit bestand kan niet worden opgeslagen (%1). Probeer het opnieuw.</translation>
    </message>
    <message>
        <source>reading this PDF stopped unexpectedly, most likely for lack of memory.</source>
        <translation>het lezen van deze PDF stopte onverwacht, waarschijnlijk door een tekort aan geheugen: sluit andere programma&apos;s en probeer het opnieuw.</translation>
    </message>
    <message>
        <source>reading this PDF crashed the PDF reader: the file is damaged, or memory ran out.</source>
        <translation>het lezen van deze PDF liet de PDF-lezer vastlopen: het bestand is beschadigd, of het geheugen raakte op. Vraag de afzender om een nieuw bestand.</translation>
    </message>
    <message>
        <source>reading this PDF was stopped from outside: the system or another program ended the PDF reader.</source>
        <translation>het lezen van deze PDF is van buitenaf gestopt: het systeem of een ander programma beëindigde de PDF-lezer. Probeer het opnieuw.</translation>
    </message>
    <message>
        <source>reading this PDF took longer than %1 seconds and was stopped.</source>
        <translation>het lezen van deze PDF duurde langer dan %1 seconden en is gestopt: probeer het opnieuw, en kies het juiste bestand als het weer niet lukt.</translation>
    </message>
    <message>
        <source>the layout %1 finds no %2, which it requires</source>
        <translation>de layout %1 vindt geen %2, en die is verplicht: kies het juiste bestand, of laat de layout aanpassen.</translation>
    </message>
    <message>
        <source>this file has not been checked yet</source>
        <translation>dit bestand is nog niet gecontroleerd: wacht tot de controle klaar is.</translation>
    </message>
    <message>
        <source>the first page of this PDF holds more than can be shown.</source>
        <translation>de eerste pagina van deze PDF bevat meer dan hier getoond kan worden: open het bestand in een PDF-lezer om het te bekijken.</translation>
    </message>
    <message>
        <source>showing the first page of this PDF took longer than %1 seconds and was stopped.</source>
        <translation>het tonen van de eerste pagina van deze PDF duurde langer dan %1 seconden en is gestopt: open het bestand in een PDF-lezer om het te bekijken.</translation>
    </message>
    <message>
        <source>the first page of this PDF has no area to show.</source>
        <translation>de eerste pagina van deze PDF heeft geen oppervlak om te tonen: vraag de afzender om een nieuw bestand.</translation>
    </message>
    <message>
        <source>the first page of this PDF has more than 10,000 annotations, more than can be read.</source>
        <translation>de eerste pagina van deze PDF heeft meer dan 10.000 aantekeningen, meer dan gelezen kan worden: vraag de afzender om een nieuw bestand.</translation>
    </message>
    <message>
        <source>the first page of this PDF is damaged and cannot be read.</source>
        <translation>de eerste pagina van deze PDF is beschadigd en kan niet worden gelezen: vraag de afzender om een nieuw bestand.</translation>
    </message>
    <message>
        <source>this file cannot be written: its name is a symbolic link that leads to no file</source>
        <translation>dit bestand kan niet worden opgeslagen: de naam is een snelkoppeling (symbolische link) die nergens heen leidt. Verwijder die, of geef een andere referentie.</translation>
    </message>
    <message>
        <source>this file cannot be written: something that is not a file, such as a pipe, has that name</source>
        <translation>dit bestand kan niet worden opgeslagen: er staat iets met deze naam dat geen bestand is (zoals een pipe). Verwijder het, of geef een andere referentie.</translation>
    </message>
    <message>
        <source>this file cannot be written: the file is read-only</source>
        <translation>dit bestand kan niet worden opgeslagen: het bestand is alleen-lezen. Maak het beschrijfbaar, of geef een andere referentie.</translation>
    </message>
    <message>
        <source>the file is larger than %1 kB; a layout is a page of text</source>
        <translation>het bestand is groter dan %1 kB; een layout is één pagina tekst</translation>
    </message>
    <message>
        <source>the tables nest deeper than %1 levels here (the dotted parts of a key or header each count one); a layout needs a few</source>
        <translation>de tabellen zijn hier dieper dan %1 niveaus genest (elk deel met een punt van een sleutel of kop telt mee); een layout heeft er maar een paar nodig</translation>
    </message>
    <message>
        <source>%1</source>
        <comment>a TOML syntax error</comment>
        <translation>hier staat geen geldige TOML-tekst (de uitleg in het Engels staat op de console)</translation>
    </message>
    <message>
        <source>no [fields] table: a layout says where the fields of the row are</source>
        <translation>geen tabel [fields]: een layout zegt waar de velden van de rij staan</translation>
    </message>
    <message>
        <source>unknown key %1; the keys here are %2</source>
        <translation>onbekende sleutel %1; de sleutels hier zijn %2</translation>
    </message>
    <message>
        <source>%1 must be a table</source>
        <translation>%1 moet een tabel zijn</translation>
    </message>
    <message>
        <source>%1 must be a text in quotes</source>
        <translation>%1 moet een tekst tussen aanhalingstekens zijn</translation>
    </message>
    <message>
        <source>%1 must be a whole number</source>
        <translation>%1 moet een geheel getal zijn</translation>
    </message>
    <message>
        <source>%1 must lie between -10000 and 10000</source>
        <translation>%1 moet tussen -10000 en 10000 liggen</translation>
    </message>
    <message>
        <source>%1 must be true or false</source>
        <translation>%1 moet true of false zijn</translation>
    </message>
    <message>
        <source>%1 must be a list of texts, e.g. [&quot;a&quot;, &quot;b&quot;]</source>
        <translation>%1 moet een lijst van teksten zijn, bijvoorbeeld [&quot;a&quot;, &quot;b&quot;]</translation>
    </message>
    <message>
        <source>%1 must be a country code of two capitals, e.g. &quot;NL&quot;</source>
        <translation>%1 moet een landcode van twee hoofdletters zijn, bijvoorbeeld &quot;NL&quot;</translation>
    </message>
    <message>
        <source>unknown field %1; the fields are %2</source>
        <translation>onbekend veld %1; de velden zijn %2</translation>
    </message>
    <message>
        <source>&quot;line&quot; counts from 1 (or back from -1, the last line)</source>
        <translation>&quot;line&quot; telt vanaf 1 (of terug vanaf -1, de laatste regel)</translation>
    </message>
    <message>
        <source>field %1 has a fixed value and a place; give one of them</source>
        <translation>veld %1 heeft een vaste waarde en een plaats; geef er één van</translation>
    </message>
    <message>
        <source>field %1 has a line and an anchor; give one of them</source>
        <translation>veld %1 heeft een regel en een anchor; geef er één van</translation>
    </message>
    <message>
        <source>&quot;word&quot; goes with take = &quot;word&quot;</source>
        <translation>&quot;word&quot; hoort bij take = &quot;word&quot;</translation>
    </message>
    <message>
        <source>&quot;word&quot; counts from 1 (or back from -1, the last word)</source>
        <translation>&quot;word&quot; telt vanaf 1 (of terug vanaf -1, het laatste woord)</translation>
    </message>
    <message>
        <source>unknown take %1; one of %2</source>
        <translation>onbekende take %1; kies uit %2</translation>
    </message>
    <message>
        <source>the key %1 must be a country code of two capitals, e.g. NL</source>
        <translation>de sleutel %1 moet een landcode van twee hoofdletters zijn, bijvoorbeeld NL</translation>
    </message>
    <message>
        <source>cannot be read: it is a symbolic link to a file that does not exist, or it is gone</source>
        <translation>kan niet worden gelezen: het is een symbolische koppeling naar een bestand dat niet bestaat, of het is verdwenen</translation>
    </message>
    <message>
        <source>cannot be read: it is a symbolic link that leads round in a loop</source>
        <translation>kan niet worden gelezen: het is een symbolische koppeling die in een kring naar zichzelf terugleidt</translation>
    </message>
    <message>
        <source>cannot be read: permission denied</source>
        <translation>kan niet worden gelezen: u mag dit bestand niet lezen</translation>
    </message>
    <message>
        <source>cannot be read: %1</source>
        <translation>kan niet worden gelezen: het systeem geeft een fout (de uitleg in het Engels staat op de console)</translation>
    </message>
    <message>
        <source>its name is not valid UTF-8; rename it to use it</source>
        <translation>de naam is geen geldige UTF-8; geef het bestand een andere naam om het te gebruiken</translation>
    </message>
    <message>
        <source>a folder&apos;s first %1 layout files in name order are used, no more</source>
        <translation>van een map worden de eerste %1 layout-bestanden op naamvolgorde gebruikt, niet meer</translation>
    </message>
    <message>
        <source>cannot be read: it is a folder</source>
        <translation>kan niet worden gelezen: het is een map</translation>
    </message>
    <message>
        <source>cannot be read: it is a pipe (FIFO), not a file</source>
        <translation>kan niet worden gelezen: het is een pipe (FIFO), geen bestand</translation>
    </message>
    <message>
        <source>cannot be read: it is not a regular file</source>
        <translation>kan niet worden gelezen: het is geen gewoon bestand</translation>
    </message>
    <message>
        <source>a folder&apos;s layout files may hold %1 MB together, and this one would pass that</source>
        <translation>de layout-bestanden van een map mogen samen %1 MB groot zijn, en met dit bestand erbij wordt dat meer</translation>
    </message>
    <message>
        <source>the regular expression of %1 may not begin with (*NO_JIT), which makes matching many times slower</source>
        <translation>de reguliere expressie van %1 mag niet met (*NO_JIT) beginnen: dat maakt het zoeken vele malen trager</translation>
    </message>
    <message>
        <source>the regular expression of %1 may not raise the matcher&apos;s limit: %2 is more than %3</source>
        <translation>de reguliere expressie van %1 mag de grens van het zoeken niet verhogen: %2 is meer dan %3</translation>
    </message>
    <message>
        <source>the regular expression of %1 is not valid: %2 (at character %3)</source>
        <translation>de reguliere expressie van %1 is niet geldig (bij teken %3)</translation>
    </message>
    <message>
        <source>trying the layout files on this page took longer than %1 seconds</source>
        <translation>het proberen van de layout-bestanden op deze pagina duurde langer dan %1 seconden</translation>
    </message>
    <message>
        <source>trying the layout files on this page took longer than %1 seconds; the layout %2 was being tried</source>
        <translation>het proberen van de layout-bestanden op deze pagina duurde langer dan %1 seconden, bij de layout %2: laat die layout aanpassen</translation>
    </message>
    <message>
        <source>%1; write a regular expression between single quotes (&apos;^\d{4}&apos;), where a backslash stays as it is</source>
        <comment>a TOML escape error</comment>
        <translation>hier staat een backslash die TOML niet kent; zet een reguliere expressie tussen enkele aanhalingstekens (&apos;^\d{4}&apos;), daar blijft een backslash zoals hij is</translation>
    </message>
    <message>
        <source>&quot;anchor&quot; must be a regular expression or a list of them, e.g. [&apos;^t\.a\.v\.&apos;, &apos;^Afleveradres$&apos;]</source>
        <translation>&quot;anchor&quot; moet een reguliere expressie zijn of een lijst ervan, bijvoorbeeld [&apos;^t\.a\.v\.&apos;, &apos;^Afleveradres$&apos;]</translation>
    </message>
    <message>
        <source>&quot;anchor&quot; lists at most %1 regular expressions</source>
        <translation>&quot;anchor&quot; noemt ten hoogste %1 reguliere expressies</translation>
    </message>
    <message>
        <source>%1 names the anchor %2, which [anchors] does not define</source>
        <translation>%1 noemt de anchor %2, maar [anchors] kent die niet</translation>
    </message>
    <message>
        <source>&quot;below&quot; and &quot;above&quot; cannot both be given</source>
        <translation>&quot;below&quot; en &quot;above&quot; kunnen niet allebei gegeven worden</translation>
    </message>
    <message>
        <source>%1 says where an &quot;anchor&quot; is searched, which is missing here</source>
        <translation>%1 zegt waar een &quot;anchor&quot; gezocht wordt, maar die ontbreekt hier</translation>
    </message>
    <message>
        <source>[anchors] names at most %1 anchors</source>
        <translation>[anchors] noemt ten hoogste %1 anchors</translation>
    </message>
    <message>
        <source>the anchor %1 has no &quot;anchor&quot; regular expression</source>
        <translation>de anchor %1 heeft geen reguliere expressie &quot;anchor&quot;</translation>
    </message>
    <message>
        <source>the anchor %1 is searched below or above itself (%2)</source>
        <translation>de anchor %1 wordt onder of boven zichzelf gezocht (%2)</translation>
    </message>
    <message>
        <source>&quot;offset&quot; counts from an &quot;anchor&quot; or &quot;at&quot;, which this field lacks</source>
        <translation>&quot;offset&quot; telt vanaf een &quot;anchor&quot; of &quot;at&quot;, en dit veld heeft die niet</translation>
    </message>
    <message>
        <source>field %1 has &quot;at&quot; and a line or an anchor; give one of them</source>
        <translation>veld %1 heeft &quot;at&quot; en ook een regel of een anchor; geef er één van</translation>
    </message>
    <message>
        <source>field %1 says neither where it is (line, anchor or at) nor its value</source>
        <translation>veld %1 zegt niet waar het staat (line, anchor of at) en ook niet wat zijn waarde is</translation>
    </message>
    <message>
        <source>unknown split %1; the one split is house_number</source>
        <translation>onbekende split %1; de enige split is house_number</translation>
    </message>
    <message>
        <source>split = &quot;house_number&quot; goes with HouseNo, whose addition it puts in HouseNoSuffix</source>
        <translation>split = &quot;house_number&quot; hoort bij HouseNo, en zet de toevoeging daarvan in HouseNoSuffix</translation>
    </message>
    <message>
        <source>&quot;map&quot; must be a table of texts, e.g. { &quot;Nederland&quot; = &quot;NL&quot; }</source>
        <translation>&quot;map&quot; moet een tabel van teksten zijn, bijvoorbeeld { &quot;Nederland&quot; = &quot;NL&quot; }</translation>
    </message>
    <message>
        <source>&quot;map&quot; names %1 twice (case and surrounding spaces do not count)</source>
        <translation>&quot;map&quot; noemt %1 twee keer (hoofdletters en spaties eromheen tellen niet)</translation>
    </message>
    <message>
        <source>HouseNoSuffix is a field and also comes from split = &quot;house_number&quot; on HouseNo; give one of them</source>
        <translation>HouseNoSuffix is een veld en komt ook uit split = &quot;house_number&quot; bij HouseNo; geef er één van</translation>
    </message>
    <message>
        <source>a folder&apos;s layout files may hold %1 regular expressions together, and this one would pass that</source>
        <translation>de layout-bestanden van een map mogen samen %1 reguliere expressies bevatten, en met dit bestand erbij worden het er meer</translation>
    </message>
    <message>
        <source>warning: &quot;pattern&quot; has the group %1 but none named &quot;value&quot;, so the whole match is taken</source>
        <translation>de reguliere expressie van &quot;pattern&quot; heeft de groep %1 maar geen met de naam &quot;value&quot;, dus wordt alles genomen wat ze vindt</translation>
    </message>
    <message>
        <source>the file name does not match file_name</source>
        <translation>de bestandsnaam past niet bij file_name</translation>
    </message>
    <message>
        <source>the page has %1 lines, not %2</source>
        <translation>de pagina heeft %1 regels, niet %2</translation>
    </message>
    <message>
        <source>the page has %1 lines, fewer than %2</source>
        <translation>de pagina heeft %1 regels, minder dan %2</translation>
    </message>
    <message>
        <source>keyword %1 not found</source>
        <translation>trefwoord %1 niet gevonden</translation>
    </message>
    <message>
        <source>excluded keyword %1 found on line %2</source>
        <translation>uitgesloten trefwoord %1 gevonden op regel %2</translation>
    </message>
</context>
</TS>
