<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AutoChangeUndo</name>
    <message>
        <source>Undo Re&amp;load</source>
        <translation>Ne&amp;uladen zurücknehmen</translation>
    </message>
    <message>
        <source>Undo &amp;Merge</source>
        <translation>&amp;Zusammenführung zurücknehmen</translation>
    </message>
    <message>
        <source>Undo Conflict Copy &amp;Merge</source>
        <translation>Zusammenführung der Konfliktkopie &amp;zurücknehmen</translation>
    </message>
    <message>
        <source>Undo &amp;Automatic Change</source>
        <translation>Automatische Ä&amp;nderung zurücknehmen</translation>
    </message>
</context>
<context>
    <name>AutoSave</name>
    <message>
        <source>The cardfile was not saved automatically: %1. Save asks what to do.</source>
        <translation>Die Kartei wurde nicht automatisch gespeichert: %1. Speichern fragt, was geschehen soll.</translation>
    </message>
</context>
<context>
    <name>CardCommands</name>
    <message>
        <source>Zelk</source>
        <translation>Zelk</translation>
    </message>
    <message>
        <source>Are you certain you want to delete this card?</source>
        <translation>Wollen Sie diese Karte wirklich löschen?</translation>
    </message>
    <message>
        <source>Card deleted.</source>
        <translation>Karte gelöscht.</translation>
    </message>
    <message>
        <source>Card %1 restored.</source>
        <translation>Karte %1 wiederhergestellt.</translation>
    </message>
    <message>
        <source>Cannot read helpfile.</source>
        <translation>Die Hilfedatei kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>Help info. (Press Esc to continue)</source>
        <translation>Hilfe. (Weiter mit Esc)</translation>
    </message>
    <message numerus="yes">
        <source>Zelk version %1
https://zelk.example.org

Cardfile: %2
%n Cards, %3 bytes</source>
        <translation>
            <numerusform>Zelk Version %1
https://zelk.example.org

Kartei: %2
%n Karte, %3 Bytes</numerusform>
            <numerusform>Zelk Version %1
https://zelk.example.org

Kartei: %2
%n Karten, %3 Bytes</numerusform>
        </translation>
    </message>
    <message>
        <source> (%1 Format)</source>
        <translation> (%1-Format)</translation>
    </message>
    <message>
        <source>About Zelk</source>
        <translation>Über Zelk</translation>
    </message>
</context>
<context>
    <name>CardPrinting</name>
    <message>
        <source>Page %1 of %2</source>
        <translation>Seite %1 von %2</translation>
    </message>
</context>
<context>
    <name>CardView</name>
    <message>
        <source>paragraph separators (U+2029)</source>
        <translation>Absatztrenner (U+2029)</translation>
    </message>
    <message>
        <source>carriage returns (U+000D)</source>
        <translation>Wagenrückläufe (U+000D)</translation>
    </message>
    <message>
        <source>frame marks (U+FDD0, U+FDD1)</source>
        <translation>Rahmenmarken (U+FDD0, U+FDD1)</translation>
    </message>
    <message>
        <source>Card %1 updated.</source>
        <translation>Karte %1 aktualisiert.</translation>
    </message>
    <message>
        <source>Card %1</source>
        <translation>Karte %1</translation>
    </message>
    <message>
        <source>Card %1 appended.</source>
        <translation>Karte %1 angefügt.</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <extracomment>Two sentences on the message line: what was stored, then a note on the card now shown.</extracomment>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>New Card</source>
        <translation>Neue Karte</translation>
    </message>
    <message>
        <source>Card List</source>
        <translation>Kartenliste</translation>
    </message>
    <message>
        <source> and </source>
        <extracomment>Joins the names of the kinds of line-break characters that a card holds.</extracomment>
        <translation> und </translation>
    </message>
    <message>
        <source>Card %1 holds %2; editing it turns them into line breaks.</source>
        <translation>Karte %1 enthält %2; beim Bearbeiten werden daraus Zeilenumbrüche.</translation>
    </message>
    <message>
        <source>Replaced 1 DEL character (U+007F) with a space: a card cannot hold it.</source>
        <translation>1 DEL-Zeichen (U+007F) durch ein Leerzeichen ersetzt: Eine Karte kann es nicht enthalten.</translation>
    </message>
    <message numerus="yes">
        <source>Replaced %n DEL characters (U+007F) with spaces: a card cannot hold them.</source>
        <translation>
            <numerusform>%n DEL-Zeichen (U+007F) durch ein Leerzeichen ersetzt: Eine Karte kann es nicht enthalten.</numerusform>
            <numerusform>%n DEL-Zeichen (U+007F) durch Leerzeichen ersetzt: Eine Karte kann sie nicht enthalten.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Cardfile</name>
    <message>
        <source>The file is larger than %1 MB, more than a cardfile holds</source>
        <translation>Die Datei ist größer als %1 MB, mehr als eine Kartei fasst</translation>
    </message>
    <message>
        <source>The first card begins with the marker of the UTF-8 format and would be lost in the ASCII format; save in the UTF-8 format</source>
        <translation>Die erste Karte beginnt mit der Markierung des UTF-8-Formats und ginge im ASCII-Format verloren; speichern Sie im UTF-8-Format</translation>
    </message>
    <message>
        <source>the file name is not valid in this system&apos;s encoding</source>
        <translation>der Dateiname ist in der Kodierung dieses Systems ungültig</translation>
    </message>
    <message>
        <source>Saved in the %1 format, the cardfile would take %2 MB, more than the %3 MB that Zelk can open; nothing was written</source>
        <translation>Im %1-Format gespeichert, wäre die Kartei %2 MB groß, mehr als die %3 MB, die Zelk öffnen kann; es wurde nichts geschrieben</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Usage: zelk [options] [CARDFILE]
Zelk keeps a deck of free-text cards in one cardfile. Without a CARDFILE it
reopens the most recent cardfile, or shows its help.

Options:
  -h, --help     Show this help and exit.
  -v, --version  Show the version and exit.

Put -- before a CARDFILE whose name begins with &quot;-&quot;. Qt&apos;s own options,
such as -style NAME, are accepted too.
</source>
        <translation>Aufruf: zelk [Optionen] [KARTEI]
Zelk bewahrt Karten mit freiem Text in einer Kartei auf. Ohne KARTEI öffnet es
die zuletzt verwendete Kartei wieder oder zeigt seine Hilfe.

Optionen:
  -h, --help     Diese Hilfe zeigen und beenden.
  -v, --version  Die Version zeigen und beenden.

Setzen Sie -- vor eine KARTEI, deren Name mit „-“ beginnt. Auch Qts eigene
Optionen wie -style NAME werden angenommen.
</translation>
    </message>
    <message>
        <source>Show this help and exit.</source>
        <translation>Diese Hilfe zeigen und beenden.</translation>
    </message>
    <message>
        <source>Show the version and exit.</source>
        <translation>Die Version zeigen und beenden.</translation>
    </message>
    <message>
        <source>%1: %2
Try &apos;%1 --help&apos; for more information.
</source>
        <translation>%1: %2
Weitere Informationen gibt »%1 --help«.
</translation>
    </message>
    <message>
        <source>%1: Zelk needs a graphical session, and finds none: neither DISPLAY nor WAYLAND_DISPLAY is set.
Start it from the desktop, or from a terminal of the desktop.
</source>
        <translation>%1: Zelk braucht eine grafische Sitzung und findet keine: Weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt.
Starten Sie Zelk vom Desktop aus oder aus einem Terminal des Desktops.
</translation>
    </message>
</context>
<context>
    <name>ConflictCopies</name>
    <message>
        <source>it holds bytes that are not valid UTF-8</source>
        <translation>sie enthält Bytes, die kein gültiges UTF-8 sind</translation>
    </message>
    <message>
        <source>it holds control characters, as no cardfile does</source>
        <translation>sie enthält Steuerzeichen, wie sie keine Kartei enthält</translation>
    </message>
</context>
<context>
    <name>ConflictReport</name>
    <message>
        <source>1 card was changed on both sides and is now kept twice, one version right after the other, so that no text is lost.</source>
        <translation>1 Karte wurde auf beiden Seiten geändert und steht nun zweimal da, eine Fassung gleich hinter der anderen, damit kein Text verloren geht.</translation>
    </message>
    <message numerus="yes">
        <source>%n cards were changed on both sides and are now kept twice, one version right after the other, so that no text is lost.</source>
        <translation>
            <numerusform>%n Karte wurde auf beiden Seiten geändert und steht nun zweimal da, eine Fassung gleich hinter der anderen, damit kein Text verloren geht.</numerusform>
            <numerusform>%n Karten wurden auf beiden Seiten geändert und stehen nun zweimal da, eine Fassung gleich hinter der anderen, damit kein Text verloren geht.</numerusform>
        </translation>
    </message>
    <message>
        <source>Card %1 &quot;%2&quot;</source>
        <translation>Karte %1 „%2“</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>und %n weitere</numerusform>
            <numerusform>und %n weitere</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Deck</name>
    <message>
        <source>it belongs to another user now</source>
        <translation>sie gehört jetzt einem anderen Benutzer</translation>
    </message>
</context>
<context>
    <name>DeckSearch</name>
    <message>
        <source>String &quot;%1&quot; not found. (Wildcards disabled)</source>
        <translation>Suchtext „%1“ nicht gefunden. (Platzhalter ausgeschaltet)</translation>
    </message>
    <message>
        <source>String &quot;%1&quot; wildcard match exceeds max length.</source>
        <translation>Suchtext „%1“: Die Treffer mit Platzhaltern überschreiten die Höchstlänge.</translation>
    </message>
    <message>
        <source>String &quot;%1&quot; not found. (Wildcards enabled)</source>
        <translation>Suchtext „%1“ nicht gefunden. (Platzhalter eingeschaltet)</translation>
    </message>
    <message>
        <source>String &quot;%1&quot; not found.</source>
        <translation>Suchtext „%1“ nicht gefunden.</translation>
    </message>
</context>
<context>
    <name>Documents</name>
    <message>
        <source>1 card</source>
        <translation>1 Karte</translation>
    </message>
    <message numerus="yes">
        <source>%n cards</source>
        <translation>
            <numerusform>%n Karte</numerusform>
            <numerusform>%n Karten</numerusform>
        </translation>
    </message>
    <message>
        <source>Zelk</source>
        <translation>Zelk</translation>
    </message>
    <message>
        <source>The document has been modified.
Do you want to save your changes?</source>
        <translation>Das Dokument wurde geändert.
Wollen Sie die Änderungen speichern?</translation>
    </message>
    <message>
        <source>The deck was exported as text, not saved.</source>
        <translation>Die Kartei wurde als Text exportiert, nicht gespeichert.</translation>
    </message>
    <message>
        <source>New Database operation cancelled</source>
        <translation>Anlegen einer neuen Kartei abgebrochen</translation>
    </message>
    <message>
        <source>This will create a new empty database.
Be sure to hit &quot;Save&quot; after you have entered some data.</source>
        <translation>Damit wird eine neue, leere Kartei angelegt.
Denken Sie daran, „Speichern“ zu wählen, nachdem Sie Daten eingegeben haben.</translation>
    </message>
    <message>
        <source>New Database</source>
        <translation>Neue Kartei</translation>
    </message>
    <message>
        <source>This appears to be a VCard (.vcf) file.
Do you want to import it as an Zelk (.zlk) file?</source>
        <translation>Dies scheint eine VCard-Datei (.vcf) zu sein.
Wollen Sie sie als Zelk-Datei (.zlk) importieren?</translation>
    </message>
    <message>
        <source>Imported Vcard file &quot;%1&quot;</source>
        <translation>VCard-Datei „%1“ importiert</translation>
    </message>
    <message>
        <source>Opened &quot;%1&quot; (%2 Format)</source>
        <translation>„%1“ geöffnet (%2-Format)</translation>
    </message>
    <message>
        <source>A save of %1 was interrupted, and the file may be incomplete. Zelk kept the cardfile as it was before that save.
Do you want to go back to that version?

Yes restores it, No keeps the file as it is now and forgets the earlier version, Cancel asks again next time.</source>
        <translation>Das Speichern von %1 wurde unterbrochen, die Datei ist möglicherweise unvollständig. Zelk hat die Kartei so aufbewahrt, wie sie vor diesem Speichern war.
Wollen Sie zu dieser Fassung zurückkehren?

Ja stellt sie wieder her, Nein behält die Datei, wie sie jetzt ist, und verwirft die frühere Fassung, Abbrechen fragt beim nächsten Mal wieder.</translation>
    </message>
    <message>
        <source>Cannot restore file %1:
%2.</source>
        <translation>Die Datei %1 kann nicht wiederhergestellt werden:
%2.</translation>
    </message>
    <message>
        <source>Cannot read file %1:
%2.</source>
        <translation>Die Datei %1 kann nicht gelesen werden:
%2.</translation>
    </message>
    <message numerus="yes">
        <source>%n cards edited on one side were deleted on the other; the edits were kept.</source>
        <translation>
            <numerusform>%n Karte wurde auf einer Seite bearbeitet und auf der anderen gelöscht; die Bearbeitung wurde behalten.</numerusform>
            <numerusform>%n Karten wurden auf einer Seite bearbeitet und auf der anderen gelöscht; die Bearbeitungen wurden behalten.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 card edited on one side was deleted on the other; the edit was kept.</source>
        <translation>1 Karte wurde auf einer Seite bearbeitet und auf der anderen gelöscht; die Bearbeitung wurde behalten.</translation>
    </message>
    <message>
        <source>Cardfiles and vCard files (*.zlk *.vcf)</source>
        <translation>Karteien und vCard-Dateien (*.zlk *.vcf)</translation>
    </message>
    <message>
        <source>Cardfiles (*.zlk)</source>
        <translation>Karteien (*.zlk)</translation>
    </message>
    <message>
        <source>vCard files (*.vcf)</source>
        <translation>vCard-Dateien (*.vcf)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>The file %1 is not valid UTF-8: 1 byte could not be read and was replaced by the character �.
Saving the cardfile will store the replacement in place of the original byte.</source>
        <translation>Die Datei %1 ist kein gültiges UTF-8: 1 Byte konnte nicht gelesen werden und wurde durch das Zeichen � ersetzt.
Beim Speichern der Kartei wird das Ersatzzeichen anstelle des ursprünglichen Bytes gespeichert.</translation>
    </message>
    <message numerus="yes">
        <source>The file %1 is not valid UTF-8: %n bytes could not be read and were replaced by the character �.
Saving the cardfile will store the replacements in place of the original bytes.</source>
        <translation>
            <numerusform>Die Datei %1 ist kein gültiges UTF-8: %n Byte konnte nicht gelesen werden und wurde durch das Zeichen � ersetzt.
Beim Speichern der Kartei wird das Ersatzzeichen anstelle des ursprünglichen Bytes gespeichert.</numerusform>
            <numerusform>Die Datei %1 ist kein gültiges UTF-8: %n Bytes konnten nicht gelesen werden und wurden durch das Zeichen � ersetzt.
Beim Speichern der Kartei werden die Ersatzzeichen anstelle der ursprünglichen Bytes gespeichert.</numerusform>
        </translation>
    </message>
    <message>
        <source>Merge Cardfile</source>
        <translation>Kartei zusammenführen</translation>
    </message>
    <message>
        <source>1 card added.</source>
        <translation>1 Karte hinzugefügt.</translation>
    </message>
    <message numerus="yes">
        <source>%n cards added.</source>
        <translation>
            <numerusform>%n Karte hinzugefügt.</numerusform>
            <numerusform>%n Karten hinzugefügt.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 card was already in the deck.</source>
        <translation>1 Karte war schon in der Kartei.</translation>
    </message>
    <message numerus="yes">
        <source>%n cards were already in the deck.</source>
        <translation>
            <numerusform>%n Karte war schon in der Kartei.</numerusform>
            <numerusform>%n Karten waren schon in der Kartei.</numerusform>
        </translation>
    </message>
    <message>
        <source>All of them are in card %1, &quot;%2&quot;.</source>
        <translation>Alle stehen in Karte %1, „%2“.</translation>
    </message>
    <message numerus="yes">
        <source>They are in %n cards; the first is card %1, &quot;%2&quot;.</source>
        <translation>
            <numerusform>Sie stehen in %n Karte; die erste ist Karte %1, „%2“.</numerusform>
            <numerusform>Sie stehen in %n Karten; die erste ist Karte %1, „%2“.</numerusform>
        </translation>
    </message>
    <message>
        <source>Sync programs left 1 conflict copy of %1 beside it:</source>
        <translation>Synchronisationsprogramme haben neben %1 eine Konfliktkopie abgelegt:</translation>
    </message>
    <message numerus="yes">
        <source>Sync programs left %n conflict copies of %1 beside it:</source>
        <translation>
            <numerusform>Synchronisationsprogramme haben neben %1 %n Konfliktkopie abgelegt:</numerusform>
            <numerusform>Synchronisationsprogramme haben neben %1 %n Konfliktkopien abgelegt:</numerusform>
        </translation>
    </message>
    <message>
        <source>1 further copy is offered once these are merged.</source>
        <translation>1 weitere Kopie wird angeboten, sobald diese zusammengeführt sind.</translation>
    </message>
    <message numerus="yes">
        <source>%n further copies are offered once these are merged.</source>
        <translation>
            <numerusform>%n weitere Kopie wird angeboten, sobald diese zusammengeführt sind.</numerusform>
            <numerusform>%n weitere Kopien werden angeboten, sobald diese zusammengeführt sind.</numerusform>
        </translation>
    </message>
    <message>
        <source>Zelk found an untitled deck that was not saved: 1 change, the last at %1.</source>
        <translation>Zelk hat eine unbenannte Kartei gefunden, die nicht gespeichert wurde: 1 Änderung, die letzte um %1.</translation>
    </message>
    <message numerus="yes">
        <source>Zelk found an untitled deck that was not saved: %n changes, the last at %1.</source>
        <translation>
            <numerusform>Zelk hat eine unbenannte Kartei gefunden, die nicht gespeichert wurde: %n Änderung, die letzte um %1.</numerusform>
            <numerusform>Zelk hat eine unbenannte Kartei gefunden, die nicht gespeichert wurde: %n Änderungen, die letzte um %1.</numerusform>
        </translation>
    </message>
    <message>
        <source>Zelk found changes to %1 that were not saved: 1 change, the last at %2.</source>
        <translation>Zelk hat nicht gespeicherte Änderungen an %1 gefunden: 1 Änderung, die letzte um %2.</translation>
    </message>
    <message numerus="yes">
        <source>Zelk found changes to %1 that were not saved: %n changes, the last at %2.</source>
        <translation>
            <numerusform>Zelk hat nicht gespeicherte Änderungen an %1 gefunden: %n Änderung, die letzte um %2.</numerusform>
            <numerusform>Zelk hat nicht gespeicherte Änderungen an %1 gefunden: %n Änderungen, die letzte um %2.</numerusform>
        </translation>
    </message>
    <message>
        <source>Recovered 1 change of the untitled deck</source>
        <translation>1 Änderung an der unbenannten Kartei wiederhergestellt</translation>
    </message>
    <message numerus="yes">
        <source>Recovered %n changes of the untitled deck</source>
        <translation>
            <numerusform>%n Änderung an der unbenannten Kartei wiederhergestellt</numerusform>
            <numerusform>%n Änderungen an der unbenannten Kartei wiederhergestellt</numerusform>
        </translation>
    </message>
    <message>
        <source>Recovered 1 change of &quot;%1&quot;</source>
        <translation>1 Änderung an „%1“ wiederhergestellt</translation>
    </message>
    <message numerus="yes">
        <source>Recovered %n changes of &quot;%1&quot;</source>
        <translation>
            <numerusform>%n Änderung an „%1“ wiederhergestellt</numerusform>
            <numerusform>%n Änderungen an „%1“ wiederhergestellt</numerusform>
        </translation>
    </message>
    <message>
        <source>Recovered 1 change of &quot;%1&quot;, merged with the changes made to the file since.</source>
        <translation>1 Änderung an „%1“ wiederhergestellt und mit den seither an der Datei gemachten Änderungen zusammengeführt.</translation>
    </message>
    <message numerus="yes">
        <source>Recovered %n changes of &quot;%1&quot;, merged with the changes made to the file since.</source>
        <translation>
            <numerusform>%n Änderung an „%1“ wiederhergestellt und mit den seither an der Datei gemachten Änderungen zusammengeführt.</numerusform>
            <numerusform>%n Änderungen an „%1“ wiederhergestellt und mit den seither an der Datei gemachten Änderungen zusammengeführt.</numerusform>
        </translation>
    </message>
    <message>
        <source>Printing 1 card…</source>
        <translation>Drucken von 1 Karte…</translation>
    </message>
    <message numerus="yes">
        <source>Printing %n cards…</source>
        <translation>
            <numerusform>Drucken von %n Karte…</numerusform>
            <numerusform>Drucken von %n Karten…</numerusform>
        </translation>
    </message>
    <message>
        <source>Printed 1 card</source>
        <translation>1 Karte gedruckt</translation>
    </message>
    <message numerus="yes">
        <source>Printed %n cards</source>
        <translation>
            <numerusform>%n Karte gedruckt</numerusform>
            <numerusform>%n Karten gedruckt</numerusform>
        </translation>
    </message>
    <message>
        <source>Exporting 1 card…</source>
        <translation>Exportieren von 1 Karte…</translation>
    </message>
    <message numerus="yes">
        <source>Exporting %n cards…</source>
        <translation>
            <numerusform>Exportieren von %n Karte…</numerusform>
            <numerusform>Exportieren von %n Karten…</numerusform>
        </translation>
    </message>
    <message>
        <source>Exported 1 card to &quot;%1&quot;</source>
        <translation>1 Karte nach „%1“ exportiert</translation>
    </message>
    <message numerus="yes">
        <source>Exported %n cards to &quot;%1&quot;</source>
        <translation>
            <numerusform>%n Karte nach „%1“ exportiert</numerusform>
            <numerusform>%n Karten nach „%1“ exportiert</numerusform>
        </translation>
    </message>
    <message>
        <source>1 card changed.</source>
        <translation>1 Karte geändert.</translation>
    </message>
    <message numerus="yes">
        <source>%n cards changed.</source>
        <translation>
            <numerusform>%n Karte geändert.</numerusform>
            <numerusform>%n Karten geändert.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 card deleted.</source>
        <translation>1 Karte gelöscht.</translation>
    </message>
    <message numerus="yes">
        <source>%n cards deleted.</source>
        <translation>
            <numerusform>%n Karte gelöscht.</numerusform>
            <numerusform>%n Karten gelöscht.</numerusform>
        </translation>
    </message>
    <message>
        <source>No card changed.</source>
        <translation>Keine Karte geändert.</translation>
    </message>
    <message>
        <source>%1 — %2</source>
        <comment>two messages of the message line, the first said first</comment>
        <translation>%1 – %2</translation>
    </message>
</context>
<context>
    <name>EarlierVersions</name>
    <message>
        <source>Saved here</source>
        <translation>Hier gespeichert</translation>
    </message>
    <message>
        <source>Read from disk</source>
        <translation>Vom Datenträger gelesen</translation>
    </message>
    <message>
        <source>Merged</source>
        <translation>Zusammengeführt</translation>
    </message>
    <message>
        <source>Recovered</source>
        <translation>Wiederhergestellt</translation>
    </message>
    <message>
        <source>Added</source>
        <translation>Hinzugekommen</translation>
    </message>
    <message>
        <source>Changed</source>
        <translation>Geändert</translation>
    </message>
    <message>
        <source>Missing</source>
        <translation>Fehlt</translation>
    </message>
    <message>
        <source>Zelk keeps no earlier versions of this cardfile yet.</source>
        <translation>Zelk bewahrt noch keine früheren Versionen dieser Kartei auf.</translation>
    </message>
    <message>
        <source>Zelk</source>
        <translation>Zelk</translation>
    </message>
    <message>
        <source>The cards of this version are no longer kept.</source>
        <translation>Die Karten dieser Version werden nicht mehr aufbewahrt.</translation>
    </message>
    <message>
        <source>Brought back the card &quot;%1&quot;.</source>
        <translation>Karte „%1“ zurückgeholt.</translation>
    </message>
    <message>
        <source>Brought back the version of %1: the deck holds its cards, unsaved.</source>
        <translation>Version vom %1 zurückgeholt: Die Kartei enthält ihre Karten, nicht gespeichert.</translation>
    </message>
    <message>
        <source>The first %1 are listed.</source>
        <translation>Die ersten %1 sind aufgeführt.</translation>
    </message>
</context>
<context>
    <name>FileFollower</name>
    <message>
        <source>The cardfile %1 is now a symbolic link; Zelk does not read or write through it.</source>
        <translation>Die Kartei %1 ist jetzt eine symbolische Verknüpfung; Zelk liest und schreibt nicht durch sie hindurch.</translation>
    </message>
    <message>
        <source>The cardfile %1 is now a named pipe (FIFO); Zelk does not read or write it.</source>
        <translation>Die Kartei %1 ist jetzt eine benannte Pipe (FIFO); Zelk liest und schreibt sie nicht.</translation>
    </message>
    <message>
        <source>The cardfile %1 is now a folder; Zelk does not read or write it.</source>
        <translation>Die Kartei %1 ist jetzt ein Ordner; Zelk liest und schreibt ihn nicht.</translation>
    </message>
    <message>
        <source>The cardfile %1 is now a device or a socket; Zelk does not read or write it.</source>
        <translation>Die Kartei %1 ist jetzt ein Gerät oder ein Socket; Zelk liest und schreibt es nicht.</translation>
    </message>
    <message>
        <source>The cardfile %1 is now a file of another user; Zelk does not read or write it.</source>
        <translation>Die Kartei %1 ist jetzt eine Datei eines anderen Benutzers; Zelk liest und schreibt sie nicht.</translation>
    </message>
    <message>
        <source>The cardfile %1 was removed or moved away. Its cards stay here; Save writes the file again.</source>
        <translation>Die Kartei %1 wurde gelöscht oder verschoben. Ihre Karten bleiben hier; Speichern schreibt die Datei wieder.</translation>
    </message>
    <message>
        <source>Its cards stay here; Save asks before writing there.</source>
        <translation>Ihre Karten bleiben hier; Speichern fragt, bevor es dorthin schreibt.</translation>
    </message>
    <message>
        <source>The cardfile %1 cannot be looked at: %2.</source>
        <translation>Die Kartei %1 lässt sich nicht ansehen: %2.</translation>
    </message>
    <message>
        <source>The cardfile %1 was changed on disk, but it cannot be read: %2.</source>
        <translation>Die Kartei %1 wurde auf der Festplatte geändert, lässt sich aber nicht lesen: %2.</translation>
    </message>
    <message>
        <source>The cardfile %1 on disk is now empty. Its cards stay here; Save writes them again.</source>
        <translation>Die Kartei %1 auf der Festplatte ist jetzt leer. Ihre Karten bleiben hier; Speichern schreibt sie wieder.</translation>
    </message>
    <message>
        <source>Reloaded: the cardfile was changed by another program.</source>
        <translation>Neu geladen: Die Kartei wurde von einem anderen Programm geändert.</translation>
    </message>
    <message>
        <source>%1, made %2: %3</source>
        <translation>%1, erstellt am %2: %3</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>und %n weitere</numerusform>
            <numerusform>und %n weitere</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 is not offered as a conflict copy: %2.</source>
        <translation>%1 wird nicht als Konfliktkopie angeboten: %2.</translation>
    </message>
    <message numerus="yes">
        <source>%n files named as conflict copies are not offered; %1: %2.</source>
        <translation>
            <numerusform>%n Datei mit dem Namen einer Konfliktkopie wird nicht angeboten; %1: %2.</numerusform>
            <numerusform>%n Dateien mit dem Namen einer Konfliktkopie werden nicht angeboten; %1: %2.</numerusform>
        </translation>
    </message>
    <message>
        <source>The conflict copy %1 could not be moved to the trash: %2. It stays beside the cardfile.</source>
        <translation>Die Konfliktkopie %1 ließ sich nicht in den Papierkorb verschieben: %2. Sie bleibt neben der Kartei.</translation>
    </message>
    <message>
        <source>Merged changes from disk.</source>
        <translation>Änderungen von der Festplatte zusammengeführt.</translation>
    </message>
    <message>
        <source>Merged the conflict copy &quot;%1&quot;.</source>
        <translation>Konfliktkopie „%1“ zusammengeführt.</translation>
    </message>
    <message>
        <source>&amp;Merge</source>
        <translation>&amp;Zusammenführen</translation>
    </message>
    <message>
        <source>&amp;Leave Alone</source>
        <translation>&amp;Unberührt lassen</translation>
    </message>
    <message>
        <source>%1 left a conflict copy of %2 beside it, made %3:
%4
Do you want to merge its cards into the deck?

Merge takes its cards in, and the copy goes to the trash once the deck is saved; Leave Alone and Cancel leave the copy where it is.</source>
        <translation>%1 hat neben %2 eine Konfliktkopie abgelegt, erstellt am %3:
%4
Möchten Sie ihre Karten mit der Kartei zusammenführen?

Zusammenführen übernimmt ihre Karten, und die Kopie wandert in den Papierkorb, sobald die Kartei gespeichert ist; Unberührt lassen und Abbrechen lassen die Kopie, wo sie ist.</translation>
    </message>
    <message>
        <source>Do you want to merge their cards into the deck?

Merge takes their cards in, and each copy goes to the trash once the deck is saved; Leave Alone and Cancel leave all of them where they are.</source>
        <translation>Möchten Sie ihre Karten mit der Kartei zusammenführen?

Zusammenführen übernimmt ihre Karten, und jede Kopie wandert in den Papierkorb, sobald die Kartei gespeichert ist; Unberührt lassen und Abbrechen lassen alle, wo sie sind.</translation>
    </message>
    <message>
        <source>Merged without asking, as the merge was certain.</source>
        <translation>Ohne Rückfrage zusammengeführt, da die Zusammenführung sicher war.</translation>
    </message>
    <message>
        <source>%1 left a conflict copy of %2 beside it, made %3:
%4
Merge takes its cards into the deck, and the copy goes to the trash once the deck is saved; Leave Alone leaves the copy as it is.</source>
        <translation>%1 hat neben %2 eine Konfliktkopie abgelegt, erstellt am %3:
%4
Zusammenführen übernimmt ihre Karten in die Kartei, und die Kopie wandert in den Papierkorb, sobald die Kartei gespeichert ist; Unberührt lassen lässt die Kopie, wie sie ist.</translation>
    </message>
    <message>
        <source>Merge takes their cards into the deck, and each copy goes to the trash once the deck is saved; Leave Alone leaves all of them as they are.</source>
        <translation>Zusammenführen übernimmt ihre Karten in die Kartei, und jede Kopie wandert in den Papierkorb, sobald die Kartei gespeichert ist; Unberührt lassen lässt alle, wie sie sind.</translation>
    </message>
</context>
<context>
    <name>Journal</name>
    <message>
        <source>it is not a Zelk journal</source>
        <translation>es ist kein Zelk-Protokoll</translation>
    </message>
    <message>
        <source>it was written by another version of Zelk (journal format %1, this Zelk reads format %2)</source>
        <translation>es wurde von einer anderen Zelk-Version geschrieben (Protokollformat %1, dieses Zelk liest Format %2)</translation>
    </message>
    <message>
        <source>its first record is damaged</source>
        <translation>sein erster Eintrag ist beschädigt</translation>
    </message>
    <message>
        <source>it is too large</source>
        <translation>es ist zu groß</translation>
    </message>
    <message>
        <source>another Zelk window keeps the journal of this deck</source>
        <translation>ein anderes Zelk-Fenster führt das Protokoll dieser Kartei</translation>
    </message>
    <message>
        <source>cannot write in the folder %1</source>
        <translation>im Ordner %1 kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>an earlier journal of this deck is kept for recovery</source>
        <translation>ein früheres Protokoll dieser Kartei wird für die Wiederherstellung aufbewahrt</translation>
    </message>
    <message>
        <source>Cannot rename %1</source>
        <translation>%1 kann nicht umbenannt werden</translation>
    </message>
    <message>
        <source>a change it records does not fit the deck</source>
        <translation>eine darin verzeichnete Änderung passt nicht zur Kartei</translation>
    </message>
    <message>
        <source>the lock %1 is not a regular file</source>
        <translation>die Sperrdatei %1 ist keine reguläre Datei</translation>
    </message>
    <message>
        <source>the deck is too large for the recovery journal, which holds at most %1</source>
        <translation>die Kartei ist zu groß für das Wiederherstellungsprotokoll, das höchstens %1 fasst</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>&amp;New Cardfile</source>
        <translation>&amp;Neue Kartei</translation>
    </message>
    <message>
        <source>Start a new (empty) cardfile</source>
        <translation>Eine neue (leere) Kartei beginnen</translation>
    </message>
    <message>
        <source>&amp;Open File</source>
        <translation>Datei ö&amp;ffnen</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Open an existing file</source>
        <translation>Eine vorhandene Datei öffnen</translation>
    </message>
    <message>
        <source>&amp;Save File</source>
        <translation>Datei &amp;speichern</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <source>Save the document to disk</source>
        <translation>Das Dokument auf der Festplatte speichern</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>Speichern &amp;unter...</translation>
    </message>
    <message>
        <source>Save the document under a new name</source>
        <translation>Das Dokument unter einem neuen Namen speichern</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <source>Exit the application</source>
        <translation>Das Programm beenden</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>Ctrl+Z</source>
        <translation>Ctrl+Z</translation>
    </message>
    <message>
        <source>Undo last edit</source>
        <translation>Die letzte Änderung rückgängig machen</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>&amp;Ausschneiden</translation>
    </message>
    <message>
        <source>Ctrl+X</source>
        <translation>Ctrl+X</translation>
    </message>
    <message>
        <source>Cut the current selection&apos;s contents to the clipboard</source>
        <translation>Die Auswahl ausschneiden und in die Zwischenablage legen</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>Ctrl+C</source>
        <translation>Ctrl+C</translation>
    </message>
    <message>
        <source>Copy the current selection&apos;s contents to the clipboard</source>
        <translation>Die Auswahl in die Zwischenablage kopieren</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>E&amp;infügen</translation>
    </message>
    <message>
        <source>Ctrl+V</source>
        <translation>Ctrl+V</translation>
    </message>
    <message>
        <source>Paste the clipboard&apos;s contents into the current selection</source>
        <translation>Den Inhalt der Zwischenablage an Stelle der Auswahl einfügen</translation>
    </message>
    <message>
        <source>&amp;Select All</source>
        <translation>Alles &amp;markieren</translation>
    </message>
    <message>
        <source>Ctrl+A</source>
        <translation>Ctrl+A</translation>
    </message>
    <message>
        <source>Selects all text for the current card</source>
        <translation>Markiert den ganzen Text der aktuellen Karte</translation>
    </message>
    <message>
        <source>Change &amp;Font</source>
        <translation>&amp;Schriftart ändern</translation>
    </message>
    <message>
        <source>Change text font</source>
        <translation>Die Schriftart des Textes ändern</translation>
    </message>
    <message>
        <source>Use &amp;Wildcards</source>
        <translation>&amp;Platzhalter verwenden</translation>
    </message>
    <message>
        <source>Ctrl+W</source>
        <translation>Ctrl+W</translation>
    </message>
    <message>
        <source>Use wildcard characters in search</source>
        <translation>Beim Suchen Platzhalterzeichen verwenden</translation>
    </message>
    <message>
        <source>&amp;New Card</source>
        <translation>&amp;Neue Karte</translation>
    </message>
    <message>
        <source>Ctrl+N</source>
        <translation>Ctrl+N</translation>
    </message>
    <message>
        <source>Create a new card</source>
        <translation>Eine neue Karte anlegen</translation>
    </message>
    <message>
        <source>&amp;Delete Card</source>
        <translation>Karte &amp;löschen</translation>
    </message>
    <message>
        <source>Ctrl+D</source>
        <translation>Ctrl+D</translation>
    </message>
    <message>
        <source>Deletes the current card</source>
        <translation>Löscht die aktuelle Karte</translation>
    </message>
    <message>
        <source>&amp;List Cards</source>
        <translation>Karten &amp;auflisten</translation>
    </message>
    <message>
        <source>Ctrl+L</source>
        <translation>Ctrl+L</translation>
    </message>
    <message>
        <source>Lists titles of all cards</source>
        <translation>Listet die Titel aller Karten auf</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Help Info</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;Über</translation>
    </message>
    <message>
        <source>About Zelk 2.0</source>
        <translation>Über Zelk 2.0</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Card</source>
        <translation>&amp;Karte</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Find: </source>
        <translation>Suchen: </translation>
    </message>
    <message>
        <source>%1 - %2[*]</source>
        <translation>%1 - %2[*]</translation>
    </message>
    <message>
        <source>Zelk</source>
        <translation>Zelk</translation>
    </message>
    <message>
        <source>&amp;%1 %2</source>
        <translation>&amp;%1 %2</translation>
    </message>
    <message>
        <source>Search text</source>
        <translation>Suchtext</translation>
    </message>
    <message>
        <source>Enter shows the next card that holds this text, Shift+Enter the previous one, Ctrl+Enter lists the titles of the matching cards</source>
        <translation>Eingabe zeigt die nächste Karte mit diesem Text, Umschalt+Eingabe die vorige, Strg+Eingabe listet die Titel der passenden Karten auf</translation>
    </message>
    <message>
        <source>Card</source>
        <translation>Karte</translation>
    </message>
    <message>
        <source>The card on display, its first line the title; or the help text, or the list of card titles to pick a card from</source>
        <translation>Die angezeigte Karte, ihre erste Zeile ist der Titel; oder der Hilfetext oder die Liste der Kartentitel, aus der Sie eine Karte wählen</translation>
    </message>
    <message>
        <source>Card number</source>
        <translation>Kartennummer</translation>
    </message>
    <message>
        <source>What the card editor shows</source>
        <translation>Was der Karteneditor zeigt</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Meldung</translation>
    </message>
    <message>
        <source>The outcome of the last command</source>
        <translation>Das Ergebnis des letzten Befehls</translation>
    </message>
    <message>
        <source>Card list</source>
        <translation>Kartenliste</translation>
    </message>
    <message>
        <source>The titles of the cards; choose one to show that card</source>
        <translation>Die Titel der Karten; wählen Sie einen, um die Karte zu zeigen</translation>
    </message>
    <message>
        <source>Ctrl+F</source>
        <translation>Ctrl+F</translation>
    </message>
    <message>
        <source>&amp;Print…</source>
        <translation>&amp;Drucken…</translation>
    </message>
    <message>
        <source>Ctrl+P</source>
        <translation>Ctrl+P</translation>
    </message>
    <message>
        <source>Print the card on display, all cards or the matching cards</source>
        <translation>Die angezeigte Karte, alle Karten oder die passenden Karten drucken</translation>
    </message>
    <message>
        <source>&amp;Export as PDF…</source>
        <translation>Als &amp;PDF exportieren…</translation>
    </message>
    <message>
        <source>Save the card on display, all cards or the matching cards as a PDF file</source>
        <translation>Die angezeigte Karte, alle Karten oder die passenden Karten als PDF-Datei speichern</translation>
    </message>
    <message>
        <source>Filter as &amp;You Type</source>
        <translation>Beim &amp;Tippen filtern</translation>
    </message>
    <message>
        <source>Ctrl+Shift+F</source>
        <translation>Ctrl+Shift+F</translation>
    </message>
    <message>
        <source>List the matching cards at every change of the search text</source>
        <translation>Die passenden Karten bei jeder Änderung des Suchtextes auflisten</translation>
    </message>
    <message>
        <source>&amp;Restore Deleted Card</source>
        <translation>Gelöschte Karte &amp;wiederherstellen</translation>
    </message>
    <message>
        <source>Ctrl+Shift+D</source>
        <translation>Ctrl+Shift+D</translation>
    </message>
    <message>
        <source>Brings back the card deleted last</source>
        <translation>Holt die zuletzt gelöschte Karte zurück</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>Changed font to %1 %2 point bold italic</source>
        <translation>Schriftart geändert in %1 %2 Punkt fett kursiv</translation>
    </message>
    <message>
        <source>Changed font to %1 %2 point bold</source>
        <translation>Schriftart geändert in %1 %2 Punkt fett</translation>
    </message>
    <message>
        <source>Changed font to %1 %2 point italic</source>
        <translation>Schriftart geändert in %1 %2 Punkt kursiv</translation>
    </message>
    <message>
        <source>Changed font to %1 %2 point</source>
        <translation>Schriftart geändert in %1 %2 Punkt</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <extracomment>A status-bar field as a screen reader reads it: its name, then its text.</extracomment>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>&amp;Merge Cardfile...</source>
        <translation>Kartei &amp;zusammenführen...</translation>
    </message>
    <message>
        <source>Ctrl+M</source>
        <translation>Ctrl+M</translation>
    </message>
    <message>
        <source>Add the cards of another cardfile or vCard file that this deck does not hold</source>
        <translation>Die Karten einer anderen Kartei oder vCard-Datei hinzufügen, die diese Kartei nicht enthält</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Wiederherstellen</translation>
    </message>
    <message>
        <source>Redo the edit undone last</source>
        <translation>Die zuletzt rückgängig gemachte Änderung wiederherstellen</translation>
    </message>
    <message>
        <source>Ctrl+Shift+Z</source>
        <translation>Ctrl+Shift+Z</translation>
    </message>
    <message>
        <source>Ctrl+Y</source>
        <translation>Ctrl+Y</translation>
    </message>
    <message>
        <source>List D&amp;oubled Cards…</source>
        <translation>&amp;Doppelte Karten auflisten…</translation>
    </message>
    <message>
        <source>Lists the titles that stand on more than one card, to keep one version or both</source>
        <translation>Listet die Titel auf, die auf mehr als einer Karte stehen, um eine Fassung oder beide zu behalten</translation>
    </message>
    <message>
        <source>Save A&amp;utomatically</source>
        <translation>&amp;Automatisch speichern</translation>
    </message>
    <message>
        <source>Save the cardfile a few seconds after each change, without questions</source>
        <translation>Die Kartei einige Sekunden nach jeder Änderung speichern, ohne Rückfragen</translation>
    </message>
    <message>
        <source>Take back the last reload or merge that came from outside</source>
        <translation>Das letzte Neuladen oder Zusammenführen zurücknehmen, das von außen kam</translation>
    </message>
    <message>
        <source>Show Messages in a &amp;Bar</source>
        <translation>Meldungen in einer &amp;Leiste zeigen</translation>
    </message>
    <message>
        <source>Show news from outside the window above the card, without taking the keyboard</source>
        <translation>Neuigkeiten von außerhalb des Fensters über der Karte zeigen, ohne die Tastatur zu beanspruchen</translation>
    </message>
    <message>
        <source>Mer&amp;ge Certain Conflict Copies Without Asking</source>
        <translation>Sichere Konfliktkopien &amp;ohne Rückfrage zusammenführen</translation>
    </message>
    <message>
        <source>Merge a conflict copy without a question when no card was changed on both sides since a version this Zelk saved</source>
        <translation>Eine Konfliktkopie ohne Rückfrage zusammenführen, wenn seit einer von diesem Zelk gespeicherten Fassung keine Karte auf beiden Seiten geändert wurde</translation>
    </message>
    <message>
        <source>Earlier &amp;Versions…</source>
        <translation>Frühere &amp;Versionen…</translation>
    </message>
    <message>
        <source>List the versions of this cardfile that Zelk keeps, and bring back cards from them</source>
        <translation>Die Versionen dieser Kartei auflisten, die Zelk aufbewahrt, und Karten daraus zurückholen</translation>
    </message>
</context>
<context>
    <name>MessageItem</name>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>Hinweis</translation>
    </message>
    <message>
        <source>News about the cardfile from outside this window</source>
        <translation>Neuigkeiten über die Kartei von außerhalb dieses Fensters</translation>
    </message>
    <message>
        <source>Close this message</source>
        <translation>Diese Meldung schließen</translation>
    </message>
</context>
<context>
    <name>Notices</name>
    <message>
        <source>The deck holds its cards as before the automatic change again, unsaved.</source>
        <translation>Die Kartei enthält wieder ihre Karten wie vor der automatischen Änderung, ungespeichert.</translation>
    </message>
    <message>
        <source>Zelk</source>
        <translation>Zelk</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>&amp;Resolve...</source>
        <translation>&amp;Auflösen...</translation>
    </message>
</context>
<context>
    <name>Printing</name>
    <message>
        <source>There are no cards to print</source>
        <translation>Es gibt keine Karten zum Drucken</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Print operation cancelled</source>
        <translation>Drucken abgebrochen</translation>
    </message>
    <message>
        <source>Zelk</source>
        <translation>Zelk</translation>
    </message>
    <message>
        <source>Cannot print: the printer could not be started.</source>
        <translation>Drucken nicht möglich: Der Drucker konnte nicht gestartet werden.</translation>
    </message>
    <message>
        <source>PDF file (*.pdf)</source>
        <translation>PDF-Datei (*.pdf)</translation>
    </message>
    <message>
        <source>The file %1 already exists.
Do you want to replace it?</source>
        <translation>Die Datei %1 existiert bereits.
Wollen Sie sie ersetzen?</translation>
    </message>
    <message>
        <source>Export as PDF</source>
        <translation>Als PDF exportieren</translation>
    </message>
    <message>
        <source>Export as PDF operation cancelled</source>
        <translation>Export als PDF abgebrochen</translation>
    </message>
    <message>
        <source>the PDF writer could not be started</source>
        <translation>die PDF-Ausgabe konnte nicht gestartet werden</translation>
    </message>
    <message>
        <source>Cannot write file %1:
%2.</source>
        <translation>Die Datei %1 kann nicht geschrieben werden:
%2.</translation>
    </message>
</context>
<context>
    <name>QtDialogs</name>
    <message>
        <source>Which cards?</source>
        <translation>Welche Karten?</translation>
    </message>
    <message>
        <source>The card on &amp;display</source>
        <translation>Die &amp;angezeigte Karte</translation>
    </message>
    <message>
        <source>&amp;All cards</source>
        <translation>A&amp;lle Karten</translation>
    </message>
    <message>
        <source>Cards &amp;matching the search text</source>
        <translation>&amp;Karten, die zum Suchtext passen</translation>
    </message>
    <message>
        <source>Cards &amp;matching &quot;%1&quot;</source>
        <translation>&amp;Karten, die zu „%1“ passen</translation>
    </message>
</context>
<context>
    <name>Recovery</name>
    <message>
        <source>Recovery warning</source>
        <translation>Wiederherstellungswarnung</translation>
    </message>
    <message>
        <source>Why changes are not being kept for recovery</source>
        <translation>Warum Änderungen nicht für eine Wiederherstellung aufbewahrt werden</translation>
    </message>
    <message>
        <source>Changes are not being kept for recovery: %1.</source>
        <translation>Änderungen werden nicht für eine Wiederherstellung aufbewahrt: %1.</translation>
    </message>
    <message>
        <source>Zelk</source>
        <translation>Zelk</translation>
    </message>
    <message>
        <source>Zelk does not use %1 for recovery: %2.
Until only you may write there, changes are not kept for recovery and no earlier version of a cardfile is offered from there.</source>
        <translation>Zelk verwendet %1 nicht für die Wiederherstellung: %2.
Solange dort nicht nur Sie schreiben dürfen, werden Änderungen nicht für eine Wiederherstellung aufbewahrt, und keine frühere Fassung einer Kartei wird von dort angeboten.</translation>
    </message>
    <message>
        <source>the untitled deck</source>
        <translation>die unbenannte Kartei</translation>
    </message>
    <message>
        <source>It could not be moved aside and stays as %1.</source>
        <translation>Es konnte nicht beiseitegelegt werden und bleibt als %1.</translation>
    </message>
    <message>
        <source>It has been kept as %1.</source>
        <translation>Es wurde als %1 aufbewahrt.</translation>
    </message>
    <message>
        <source>The recovery journal of %1 cannot be used: %2.
%3
The cardfile opens as it is on disk.</source>
        <translation>Das Wiederherstellungsprotokoll von %1 kann nicht verwendet werden: %2.
%3
Die Kartei wird so geöffnet, wie sie auf der Festplatte steht.</translation>
    </message>
    <message>
        <source>The file no longer exists.</source>
        <translation>Die Datei existiert nicht mehr.</translation>
    </message>
    <message>
        <source>The file has been changed on disk since then.</source>
        <translation>Die Datei wurde seitdem auf der Festplatte geändert.</translation>
    </message>
    <message>
        <source>The last change was cut short and cannot be recovered.</source>
        <translation>Die letzte Änderung wurde abgebrochen und kann nicht wiederhergestellt werden.</translation>
    </message>
    <message>
        <source>Do you want to recover this deck?</source>
        <translation>Wollen Sie diese Kartei wiederherstellen?</translation>
    </message>
    <message>
        <source>Yes recovers the deck, No discards it, Cancel keeps it for later.</source>
        <translation>Ja stellt die Kartei wieder her, Nein verwirft sie, Abbrechen bewahrt sie für später auf.</translation>
    </message>
    <message>
        <source>Do you want to recover it?</source>
        <translation>Wollen Sie sie wiederherstellen?</translation>
    </message>
    <message>
        <source>Yes recovers the change, No discards it and opens the file as it is on disk, Cancel opens the file as it is on disk and keeps the change for later.</source>
        <translation>Ja stellt die Änderung wieder her, Nein verwirft sie und öffnet die Datei, wie sie auf der Festplatte steht, Abbrechen öffnet die Datei, wie sie auf der Festplatte steht, und bewahrt die Änderung für später auf.</translation>
    </message>
    <message>
        <source>Do you want to recover them?</source>
        <translation>Wollen Sie sie wiederherstellen?</translation>
    </message>
    <message>
        <source>Yes recovers the changes, No discards them and opens the file as it is on disk, Cancel opens the file as it is on disk and keeps the changes for later.</source>
        <translation>Ja stellt die Änderungen wieder her, Nein verwirft sie und öffnet die Datei, wie sie auf der Festplatte steht, Abbrechen öffnet die Datei, wie sie auf der Festplatte steht, und bewahrt die Änderungen für später auf.</translation>
    </message>
    <message>
        <source>Yes merges the unsaved changes into the file as it is now.</source>
        <translation>Ja führt die ungespeicherten Änderungen mit der Datei zusammen, wie sie jetzt ist.</translation>
    </message>
</context>
<context>
    <name>RegularFile</name>
    <message>
        <source>not a regular file</source>
        <translation>keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>it no longer exists</source>
        <translation>sie existiert nicht mehr</translation>
    </message>
    <message>
        <source>it is a symbolic link</source>
        <translation>sie ist eine symbolische Verknüpfung</translation>
    </message>
    <message>
        <source>it belongs to another user</source>
        <translation>sie gehört einem anderen Benutzer</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>sie ist keine reguläre Datei</translation>
    </message>
</context>
<context>
    <name>ResolveDialog</name>
    <message>
        <source>First card</source>
        <translation>Erste Karte</translation>
    </message>
    <message>
        <source>Second card</source>
        <translation>Zweite Karte</translation>
    </message>
    <message>
        <source>Doubled Card</source>
        <translation>Doppelte Karte</translation>
    </message>
    <message>
        <source>One card stands twice. What only one of them holds is marked. Edit either text if you like, then keep one of them, or both.</source>
        <translation>Eine Karte steht doppelt da. Was nur eine der beiden enthält, ist markiert. Bearbeiten Sie nach Belieben einen der Texte und behalten Sie dann eine der Karten oder beide.</translation>
    </message>
    <message>
        <source>Keep &amp;First</source>
        <translation>&amp;Erste behalten</translation>
    </message>
    <message>
        <source>Keep the first card&apos;s text and delete the second card</source>
        <translation>Den Text der ersten Karte behalten und die zweite Karte löschen</translation>
    </message>
    <message>
        <source>Keep &amp;Second</source>
        <translation>&amp;Zweite behalten</translation>
    </message>
    <message>
        <source>Keep the second card&apos;s text and delete the first card</source>
        <translation>Den Text der zweiten Karte behalten und die erste Karte löschen</translation>
    </message>
    <message>
        <source>Keep &amp;Both</source>
        <translation>&amp;Beide behalten</translation>
    </message>
    <message>
        <source>Keep both cards with their texts as they are now</source>
        <translation>Beide Karten mit ihren Texten behalten, wie sie jetzt sind</translation>
    </message>
    <message>
        <source>One version of the card, editable; what the other version lacks is marked</source>
        <translation>Eine Fassung der Karte, bearbeitbar; was der anderen Fassung fehlt, ist markiert</translation>
    </message>
</context>
<context>
    <name>Resolving</name>
    <message>
        <source>Card %1</source>
        <translation>Karte %1</translation>
    </message>
    <message>
        <source>Kept both cards.</source>
        <translation>Beide Karten behalten.</translation>
    </message>
    <message>
        <source>Kept one version; Restore Deleted Card brings back the other.</source>
        <translation>Eine Fassung behalten; „Gelöschte Karte wiederherstellen“ bringt die andere zurück.</translation>
    </message>
    <message>
        <source>No two cards share a title.</source>
        <translation>Keine zwei Karten haben denselben Titel.</translation>
    </message>
    <message>
        <source>Cards %1: &quot;%2&quot;</source>
        <translation>Karten %1: „%2“</translation>
    </message>
    <message>
        <source>The first %1 are listed.</source>
        <translation>Die ersten %1 sind aufgeführt.</translation>
    </message>
    <message>
        <source>Doubled Cards</source>
        <translation>Doppelte Karten</translation>
    </message>
    <message>
        <source>Cards %1, changed on both sides: &quot;%2&quot;</source>
        <translation>Karten %1, auf beiden Seiten geändert: „%2“</translation>
    </message>
    <message>
        <source>These cards stand more than once: kept twice by a merge, or sharing a title. Choose one entry to see two of its cards side by side.</source>
        <translation>Diese Karten stehen mehr als einmal da: von einer Zusammenführung doppelt behalten oder mit demselben Titel. Wählen Sie einen Eintrag, um zwei seiner Karten nebeneinander zu sehen.</translation>
    </message>
</context>
<context>
    <name>SafeWrite</name>
    <message>
        <source>The written data did not read back</source>
        <translation>Die geschriebenen Daten ließen sich nicht zurücklesen</translation>
    </message>
    <message>
        <source>No backup of the file could be kept in %1: %2</source>
        <translation>In %1 konnte keine Sicherungskopie der Datei aufbewahrt werden: %2</translation>
    </message>
    <message>
        <source>%1; the previous content is kept in %2</source>
        <translation>%1; der vorige Inhalt ist in %2 aufbewahrt</translation>
    </message>
    <message>
        <source>An earlier save of this file was cut short; its backup %1 must first be restored or discarded</source>
        <translation>Ein früheres Speichern dieser Datei wurde abgebrochen; seine Sicherungskopie %1 muss zuerst wiederhergestellt oder verworfen werden</translation>
    </message>
    <message>
        <source>A new file cannot take the owner and mode of the old one</source>
        <translation>Eine neue Datei kann Eigentümer und Zugriffsrechte der alten nicht übernehmen</translation>
    </message>
    <message>
        <source>The file was changed by another program meanwhile</source>
        <translation>Die Datei wurde inzwischen von einem anderen Programm geändert</translation>
    </message>
    <message>
        <source>Another program changed the file meanwhile; its version is kept as %1</source>
        <translation>Ein anderes Programm hat die Datei inzwischen geändert; seine Fassung ist als %1 aufbewahrt</translation>
    </message>
    <message>
        <source>The folder of the file could not be synced: %1</source>
        <translation>Der Ordner der Datei ließ sich nicht auf die Festplatte schreiben: %1</translation>
    </message>
</context>
<context>
    <name>Saving</name>
    <message>
        <source>Two Zelk file formats are available: ASCII and UTF-8. The new UTF-8 file format is preferred.<byte value="xd"/>
<byte value="xd"/>
UTF-8 is able to handle all symbols and characters in all writing systems. Characters will not get confused when shared across different computer systems (e.g. Windows and Android). However, Zelk UTF-8 format is not supported by versions of Zelk earlier than 1.5 in the 1.x series or 2.4.7 in the 2.x series. Zelk ASCII format is supported by all versions of Zelk but it is limited to a locale dependent set of 256 characters. If you are only using English without any fancy symbols (e.g. currency symbols or fancy quotes) both formats are identical. Most Western European languages also work reasonably well in both formats.<byte value="xd"/>
<byte value="xd"/>
If you don&apos;t need compatibility with old versions of Zelk (and why should you?) then use the new Zelk UTF-8 format. You can select which format you want with the &apos;Save as type&apos; dropdown box in the following &apos;Save As&apos; dialog.</source>
        <translation>Zelk kennt zwei Dateiformate: ASCII und UTF-8. Das neue UTF-8-Format ist vorzuziehen.<byte value="xd"/>
<byte value="xd"/>
UTF-8 kann alle Symbole und Zeichen aller Schriftsysteme darstellen. Zeichen werden nicht verwechselt, wenn Dateien zwischen verschiedenen Computersystemen (z. B. Windows und Android) ausgetauscht werden. Das Zelk-UTF-8-Format wird jedoch von Zelk-Versionen vor 1.5 in der Reihe 1.x und vor 2.4.7 in der Reihe 2.x nicht unterstützt. Das Zelk-ASCII-Format wird von allen Zelk-Versionen unterstützt, ist aber auf einen vom Gebietsschema abhängigen Satz von 256 Zeichen beschränkt. Wenn Sie nur Englisch ohne besondere Symbole (z. B. Währungssymbole oder typografische Anführungszeichen) schreiben, sind beide Formate gleich. Die meisten westeuropäischen Sprachen funktionieren in beiden Formaten ebenfalls recht gut.<byte value="xd"/>
<byte value="xd"/>
Wenn Sie keine Kompatibilität mit alten Zelk-Versionen brauchen (und warum sollten Sie?), verwenden Sie das neue Zelk-UTF-8-Format. Das Format wählen Sie im folgenden Dialog „Speichern unter“ in der Liste „Dateityp“.</translation>
    </message>
    <message>
        <source>This operation will convert the cardfile from the local default encoding to UTF-8. No information will be lost but the resulting file format will not be compatible with versions of Zelk earlier than 1.5 in the 1.x series or 2.4.7 in the 2.x series.<byte value="xd"/>
<byte value="xd"/>
If you use Zelk Android, make sure it is up to date (version 2.4.7 or later) and you will not have a problem.</source>
        <translation>Dieser Vorgang wandelt die Kartei von der lokalen Standardkodierung in UTF-8 um. Dabei gehen keine Informationen verloren, aber das entstehende Dateiformat ist nicht mit Zelk-Versionen vor 1.5 in der Reihe 1.x und vor 2.4.7 in der Reihe 2.x kompatibel.<byte value="xd"/>
<byte value="xd"/>
Wenn Sie Zelk für Android verwenden, halten Sie es auf dem neuesten Stand (Version 2.4.7 oder später), dann gibt es keine Probleme.</translation>
    </message>
    <message>
        <source>Zelk ASCII format (*.zlk)</source>
        <translation>Zelk-ASCII-Format (*.zlk)</translation>
    </message>
    <message>
        <source>Zelk UTF-8 format (*.zlk)</source>
        <translation>Zelk-UTF-8-Format (*.zlk)</translation>
    </message>
    <message>
        <source>Text file (*.txt)</source>
        <translation>Textdatei (*.txt)</translation>
    </message>
    <message>
        <source>Save operation cancelled</source>
        <translation>Speichern abgebrochen</translation>
    </message>
    <message>
        <source>Zelk</source>
        <translation>Zelk</translation>
    </message>
    <message>
        <source>Cannot write file %1:
%2.</source>
        <translation>Die Datei %1 kann nicht geschrieben werden:
%2.</translation>
    </message>
    <message>
        <source>another program keeps changing it</source>
        <translation>ein anderes Programm ändert sie fortwährend</translation>
    </message>
    <message>
        <source>it is being written</source>
        <translation>sie wird gerade geschrieben</translation>
    </message>
    <message>
        <source>The file %1 has been changed by another program since Zelk read or saved it.
Do you want to merge its changes into the cards shown here?

Merge takes in the changes of both and saves, Overwrite replaces the file with the cards shown here, Save As saves them under another name.</source>
        <translation>Die Datei %1 wurde von einem anderen Programm geändert, seit Zelk sie gelesen oder gespeichert hat.
Möchten Sie ihre Änderungen mit den hier angezeigten Karten zusammenführen?

Zusammenführen übernimmt die Änderungen beider Seiten und speichert, Überschreiben ersetzt die Datei durch die hier angezeigten Karten, Speichern unter speichert sie unter einem anderen Namen.</translation>
    </message>
    <message>
        <source>&amp;Merge</source>
        <translation>&amp;Zusammenführen</translation>
    </message>
    <message>
        <source>&amp;Overwrite</source>
        <translation>Ü&amp;berschreiben</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>Speichern &amp;unter...</translation>
    </message>
    <message>
        <source>The cardfile %1 has been replaced by a symbolic link to %2.</source>
        <translation>Die Kartei %1 wurde durch eine symbolische Verknüpfung auf %2 ersetzt.</translation>
    </message>
    <message>
        <source>The cardfile %1 has been replaced by a named pipe (FIFO).</source>
        <translation>Die Kartei %1 wurde durch eine benannte Pipe (FIFO) ersetzt.</translation>
    </message>
    <message>
        <source>The cardfile %1 has been replaced by a folder.</source>
        <translation>Die Kartei %1 wurde durch einen Ordner ersetzt.</translation>
    </message>
    <message>
        <source>The cardfile %1 has been replaced by something that is not a file.</source>
        <translation>Die Kartei %1 wurde durch etwas ersetzt, das keine Datei ist.</translation>
    </message>
    <message>
        <source>The cardfile %1 has been replaced by a file of another user.</source>
        <translation>Die Kartei %1 wurde durch eine Datei eines anderen Benutzers ersetzt.</translation>
    </message>
    <message>
        <source>Zelk has not read it. Do you want to replace it with the cards shown here?

Replace puts the cardfile back in its place, Save As saves the cards under another name.</source>
        <translation>Zelk hat sie nicht gelesen. Möchten Sie sie durch die hier gezeigten Karten ersetzen?

Ersetzen stellt die Kartei wieder an ihren Platz, Speichern unter speichert die Karten unter einem anderen Namen.</translation>
    </message>
    <message>
        <source>&amp;Replace</source>
        <translation>&amp;Ersetzen</translation>
    </message>
    <message>
        <source>The file %1 has been changed by another program since Zelk read or saved it, and its changes cannot be merged: %2.
Do you want to replace it with the cards shown here?

Overwrite replaces the file and whatever it now holds, Save As saves the cards under another name.</source>
        <translation>Die Datei %1 wurde von einem anderen Programm geändert, seit Zelk sie gelesen oder gespeichert hat, und ihre Änderungen lassen sich nicht zusammenführen: %2.
Möchten Sie sie durch die hier gezeigten Karten ersetzen?

Überschreiben ersetzt die Datei samt allem, was sie jetzt enthält, Speichern unter speichert die Karten unter einem anderen Namen.</translation>
    </message>
    <message>
        <source>&amp;Overwrite %1</source>
        <translation>%1 &amp;überschreiben</translation>
    </message>
    <message>
        <source>text file</source>
        <translation>Textdatei-Format</translation>
    </message>
    <message>
        <source>ASCII format</source>
        <translation>ASCII-Format</translation>
    </message>
    <message>
        <source>Each of them will be written as &quot;?&quot;.</source>
        <translation>Jedes davon wird als „?“ geschrieben.</translation>
    </message>
    <message>
        <source>Do you want to save in the ASCII format anyway?

Yes writes each of them as &quot;?&quot;, No saves the cardfile in the UTF-8 format instead.</source>
        <translation>Wollen Sie trotzdem im ASCII-Format speichern?

Ja schreibt jedes davon als „?“, Nein speichert die Kartei stattdessen im UTF-8-Format.</translation>
    </message>
    <message>
        <source>Save As operation cancelled</source>
        <translation>„Speichern unter“ abgebrochen</translation>
    </message>
    <message>
        <source>Saved &quot;%1&quot; (%2 format)</source>
        <translation>„%1“ gespeichert (%2-Format)</translation>
    </message>
    <message>
        <source>1 character cannot be stored in the %1. It is in card %2, &quot;%3&quot;.</source>
        <translation>1 Zeichen kann im %1 nicht gespeichert werden. Es steht in Karte %2, „%3“.</translation>
    </message>
    <message numerus="yes">
        <source>%n characters cannot be stored in the %1.</source>
        <translation>
            <numerusform>%n Zeichen kann im %1 nicht gespeichert werden.</numerusform>
            <numerusform>%n Zeichen können im %1 nicht gespeichert werden.</numerusform>
        </translation>
    </message>
    <message>
        <source>the deck has no cardfile to be saved into yet</source>
        <translation>die Kartei hat noch keine Datei, in die sie gespeichert werden kann</translation>
    </message>
    <message numerus="yes">
        <source>the ASCII format lacks %n of its characters, which only Save can write as &quot;?&quot; or keep in the UTF-8 format</source>
        <translation>
            <numerusform>dem ASCII-Format fehlt %n ihrer Zeichen, das nur Speichern als „?“ schreiben oder im UTF-8-Format erhalten kann</numerusform>
            <numerusform>dem ASCII-Format fehlen %n ihrer Zeichen, die nur Speichern als „?“ schreiben oder im UTF-8-Format erhalten kann</numerusform>
        </translation>
    </message>
    <message>
        <source>something that is not a cardfile took the cardfile&apos;s place</source>
        <translation>an der Stelle der Kartei steht jetzt etwas, das keine Kartei ist</translation>
    </message>
    <message>
        <source>another program changed the cardfile, and cards changed on both sides need Save&apos;s question</source>
        <translation>ein anderes Programm hat die Kartei geändert, und auf beiden Seiten geänderte Karten brauchen die Rückfrage von Speichern</translation>
    </message>
</context>
<context>
    <name>Search</name>
    <message>
        <source>Matching cards</source>
        <translation>Passende Karten</translation>
    </message>
    <message>
        <source>How many cards hold the search text</source>
        <translation>Wie viele Karten den Suchtext enthalten</translation>
    </message>
    <message>
        <source>Wildcard search enabled</source>
        <translation>Suche mit Platzhaltern eingeschaltet</translation>
    </message>
    <message>
        <source>Wildcard search disabled</source>
        <translation>Suche mit Platzhaltern ausgeschaltet</translation>
    </message>
    <message>
        <source>Select a card.</source>
        <translation>Wählen Sie eine Karte.</translation>
    </message>
    <message>
        <source>Filter as you type on.</source>
        <translation>Filtern beim Tippen ein.</translation>
    </message>
    <message>
        <source>Filter as you type off.</source>
        <translation>Filtern beim Tippen aus.</translation>
    </message>
</context>
<context>
    <name>StateFolder</name>
    <message>
        <source>it belongs to another user</source>
        <translation>sie gehört einem anderen Benutzer</translation>
    </message>
    <message>
        <source>the folder %1 belongs to another user</source>
        <translation>der Ordner %1 gehört einem anderen Benutzer</translation>
    </message>
    <message>
        <source>other users may change it</source>
        <translation>andere Benutzer dürfen sie ändern</translation>
    </message>
    <message>
        <source>other users may write in the folder %1</source>
        <translation>andere Benutzer dürfen in den Ordner %1 schreiben</translation>
    </message>
    <message>
        <source>%1 is not a folder</source>
        <translation>%1 ist kein Ordner</translation>
    </message>
    <message>
        <source>the folder %1 cannot be made</source>
        <translation>der Ordner %1 kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>the folder %1 is open to other users</source>
        <translation>der Ordner %1 ist anderen Benutzern zugänglich</translation>
    </message>
</context>
<context>
    <name>Trash</name>
    <message>
        <source>%1 is not a folder</source>
        <translation>%1 ist kein Ordner</translation>
    </message>
    <message>
        <source>%1 belongs to another user</source>
        <translation>%1 gehört einem anderen Benutzer</translation>
    </message>
    <message>
        <source>%1 cannot be made</source>
        <translation>%1 kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>no trash can be used: %1</source>
        <translation>kein Papierkorb ist verwendbar: %1</translation>
    </message>
</context>
<context>
    <name>VersionsDialog</name>
    <message>
        <source>Versions</source>
        <translation>Versionen</translation>
    </message>
    <message>
        <source>When</source>
        <translation>Wann</translation>
    </message>
    <message>
        <source>What happened</source>
        <translation>Was geschah</translation>
    </message>
    <message>
        <source>Cards</source>
        <translation>Karten</translation>
    </message>
    <message>
        <source>Cards that differ</source>
        <translation>Abweichende Karten</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Änderung</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Bring Back &amp;Card</source>
        <translation>&amp;Karte zurückholen</translation>
    </message>
    <message>
        <source>Bring Back the &amp;Whole Version</source>
        <translation>Die &amp;ganze Version zurückholen</translation>
    </message>
    <message>
        <source>Earlier Versions</source>
        <translation>Frühere Versionen</translation>
    </message>
    <message>
        <source>The versions of this cardfile that Zelk keeps, the newest first. Choose one to see which cards differ from the deck now; what you bring back is an unsaved change.</source>
        <translation>Die Versionen dieser Kartei, die Zelk aufbewahrt, die neueste zuerst. Wählen Sie eine, um zu sehen, welche Karten von der Kartei, wie sie jetzt ist, abweichen; was Sie zurückholen, ist eine ungespeicherte Änderung.</translation>
    </message>
    <message>
        <source>Card text</source>
        <translation>Kartentext</translation>
    </message>
    <message>
        <source>&amp;Versions:</source>
        <translation>&amp;Versionen:</translation>
    </message>
    <message>
        <source>C&amp;ards that differ:</source>
        <translation>&amp;Abweichende Karten:</translation>
    </message>
    <message>
        <source>This version holds the same cards as the deck.</source>
        <translation>Diese Version enthält dieselben Karten wie die Kartei.</translation>
    </message>
</context>
</TS>
