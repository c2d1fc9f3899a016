<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>AutoChangeUndo</name>
    <message>
        <source>Undo Re&amp;load</source>
        <translation>Annuler le recharge&amp;ment</translation>
    </message>
    <message>
        <source>Undo &amp;Merge</source>
        <translation>Annuler la &amp;fusion</translation>
    </message>
    <message>
        <source>Undo Conflict Copy &amp;Merge</source>
        <translation>Annuler la &amp;fusion des copies de conflit</translation>
    </message>
    <message>
        <source>Undo &amp;Automatic Change</source>
        <translation>Annuler la &amp;modification automatique</translation>
    </message>
</context>
<context>
    <name>AutoSave</name>
    <message>
        <source>The cardfile was not saved automatically: %1. Save asks what to do.</source>
        <translation>Le fichier de fiches n’a pas été enregistré automatiquement&#xa0;: %1. Enregistrer demande quoi faire.</translation>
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
        <translation>Voulez-vous vraiment supprimer cette fiche&#xa0;?</translation>
    </message>
    <message>
        <source>Card deleted.</source>
        <translation>Fiche supprimée.</translation>
    </message>
    <message>
        <source>Card %1 restored.</source>
        <translation>Fiche %1 restaurée.</translation>
    </message>
    <message>
        <source>Cannot read helpfile.</source>
        <translation>Impossible de lire le fichier d&apos;aide.</translation>
    </message>
    <message>
        <source>Help info. (Press Esc to continue)</source>
        <translation>Aide. (Échap pour continuer)</translation>
    </message>
    <message numerus="yes">
        <source>Zelk version %1
https://zelk.example.org

Cardfile: %2
%n Cards, %3 bytes</source>
        <translation>
            <numerusform>Zelk version %1
https://zelk.example.org

Fichier de fiches&#xa0;: %2
%n fiche, %3 octets</numerusform>
            <numerusform>Zelk version %1
https://zelk.example.org

Fichier de fiches&#xa0;: %2
%n fiches, %3 octets</numerusform>
        </translation>
    </message>
    <message>
        <source> (%1 Format)</source>
        <translation> (format %1)</translation>
    </message>
    <message>
        <source>About Zelk</source>
        <translation>À propos de Zelk</translation>
    </message>
</context>
<context>
    <name>CardPrinting</name>
    <message>
        <source>Page %1 of %2</source>
        <translation>Page %1 sur %2</translation>
    </message>
</context>
<context>
    <name>CardView</name>
    <message>
        <source>paragraph separators (U+2029)</source>
        <translation>des séparateurs de paragraphe (U+2029)</translation>
    </message>
    <message>
        <source>carriage returns (U+000D)</source>
        <translation>des retours chariot (U+000D)</translation>
    </message>
    <message>
        <source>frame marks (U+FDD0, U+FDD1)</source>
        <translation>des marques de cadre (U+FDD0, U+FDD1)</translation>
    </message>
    <message>
        <source>Card %1 updated.</source>
        <translation>Fiche %1 mise à jour.</translation>
    </message>
    <message>
        <source>Card %1</source>
        <translation>Fiche %1</translation>
    </message>
    <message>
        <source>Card %1 appended.</source>
        <translation>Fiche %1 ajoutée.</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <extracomment>Two sentences on the message line: what was stored, then a note on the card now shown.</extracomment>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>New Card</source>
        <translation>Nouvelle fiche</translation>
    </message>
    <message>
        <source>Card List</source>
        <translation>Liste des fiches</translation>
    </message>
    <message>
        <source> and </source>
        <extracomment>Joins the names of the kinds of line-break characters that a card holds.</extracomment>
        <translation> et </translation>
    </message>
    <message>
        <source>Card %1 holds %2; editing it turns them into line breaks.</source>
        <translation>La fiche %1 contient %2&#xa0;; la modifier les transforme en sauts de ligne.</translation>
    </message>
    <message>
        <source>Replaced 1 DEL character (U+007F) with a space: a card cannot hold it.</source>
        <translation>1 caractère DEL (U+007F) remplacé par une espace&#xa0;: une fiche ne peut pas le contenir.</translation>
    </message>
    <message numerus="yes">
        <source>Replaced %n DEL characters (U+007F) with spaces: a card cannot hold them.</source>
        <translation>
            <numerusform>%n caractère DEL (U+007F) remplacé par une espace&#xa0;: une fiche ne peut pas le contenir.</numerusform>
            <numerusform>%n caractères DEL (U+007F) remplacés par des espaces&#xa0;: une fiche ne peut pas les contenir.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Cardfile</name>
    <message>
        <source>The file is larger than %1 MB, more than a cardfile holds</source>
        <translation>Le fichier dépasse %1 Mo, plus que ne peut contenir un fichier de fiches</translation>
    </message>
    <message>
        <source>The first card begins with the marker of the UTF-8 format and would be lost in the ASCII format; save in the UTF-8 format</source>
        <translation>La première fiche commence par la marque du format UTF-8, qui serait perdue au format ASCII&#xa0;; enregistrez au format UTF-8</translation>
    </message>
    <message>
        <source>the file name is not valid in this system&apos;s encoding</source>
        <translation>le nom du fichier n&apos;est pas valide dans l&apos;encodage de ce système</translation>
    </message>
    <message>
        <source>Saved in the %1 format, the cardfile would take %2 MB, more than the %3 MB that Zelk can open; nothing was written</source>
        <translation>Enregistré au format %1, le fichier de fiches occuperait %2 Mo, plus que les %3 Mo que Zelk peut ouvrir&#xa0;; rien n&apos;a été écrit</translation>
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
        <translation>Utilisation : zelk [options] [FICHIER]
Zelk range des fiches de texte libre dans un fichier de fiches. Sans FICHIER,
il rouvre le dernier fichier utilisé ou affiche son aide.

Options :
  -h, --help     Afficher cette aide et quitter.
  -v, --version  Afficher la version et quitter.

Placez -- devant un FICHIER dont le nom commence par « - ». Les options
propres à Qt, comme -style NOM, sont également acceptées.
</translation>
    </message>
    <message>
        <source>Show this help and exit.</source>
        <translation>Afficher cette aide et quitter.</translation>
    </message>
    <message>
        <source>Show the version and exit.</source>
        <translation>Afficher la version et quitter.</translation>
    </message>
    <message>
        <source>%1: %2
Try &apos;%1 --help&apos; for more information.
</source>
        <translation>%1: %2
Saisissez « %1 --help » pour plus d&apos;informations.
</translation>
    </message>
    <message>
        <source>%1: Zelk needs a graphical session, and finds none: neither DISPLAY nor WAYLAND_DISPLAY is set.
Start it from the desktop, or from a terminal of the desktop.
</source>
        <translation>%1: Zelk a besoin d&apos;une session graphique et n&apos;en trouve aucune&#xa0;: ni DISPLAY ni WAYLAND_DISPLAY n&apos;est défini.
Lancez-le depuis le bureau, ou depuis un terminal du bureau.
</translation>
    </message>
</context>
<context>
    <name>ConflictCopies</name>
    <message>
        <source>it holds bytes that are not valid UTF-8</source>
        <translation>il contient des octets qui ne sont pas de l&apos;UTF-8 valide</translation>
    </message>
    <message>
        <source>it holds control characters, as no cardfile does</source>
        <translation>il contient des caractères de contrôle, ce que ne fait aucun fichier de fiches</translation>
    </message>
</context>
<context>
    <name>ConflictReport</name>
    <message>
        <source>1 card was changed on both sides and is now kept twice, one version right after the other, so that no text is lost.</source>
        <translation>1 fiche a été modifiée des deux côtés et est désormais gardée deux fois, une version juste après l&apos;autre, pour qu&apos;aucun texte ne se perde.</translation>
    </message>
    <message numerus="yes">
        <source>%n cards were changed on both sides and are now kept twice, one version right after the other, so that no text is lost.</source>
        <translation>
            <numerusform>%n fiche a été modifiée des deux côtés et est désormais gardée deux fois, une version juste après l&apos;autre, pour qu&apos;aucun texte ne se perde.</numerusform>
            <numerusform>%n fiches ont été modifiées des deux côtés et sont désormais gardées deux fois, une version juste après l&apos;autre, pour qu&apos;aucun texte ne se perde.</numerusform>
        </translation>
    </message>
    <message>
        <source>Card %1 &quot;%2&quot;</source>
        <translation>Fiche %1 «&#xa0;%2&#xa0;»</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>et %n autre</numerusform>
            <numerusform>et %n autres</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Deck</name>
    <message>
        <source>it belongs to another user now</source>
        <translation>il appartient maintenant à un autre utilisateur</translation>
    </message>
</context>
<context>
    <name>DeckSearch</name>
    <message>
        <source>String &quot;%1&quot; not found. (Wildcards disabled)</source>
        <translation>Texte «&#xa0;%1&#xa0;» introuvable. (Caractères génériques désactivés)</translation>
    </message>
    <message>
        <source>String &quot;%1&quot; wildcard match exceeds max length.</source>
        <translation>Texte «&#xa0;%1&#xa0;»&#xa0;: la correspondance avec caractères génériques dépasse la longueur maximale.</translation>
    </message>
    <message>
        <source>String &quot;%1&quot; not found. (Wildcards enabled)</source>
        <translation>Texte «&#xa0;%1&#xa0;» introuvable. (Caractères génériques activés)</translation>
    </message>
    <message>
        <source>String &quot;%1&quot; not found.</source>
        <translation>Texte «&#xa0;%1&#xa0;» introuvable.</translation>
    </message>
</context>
<context>
    <name>Documents</name>
    <message>
        <source>1 card</source>
        <translation>1 fiche</translation>
    </message>
    <message numerus="yes">
        <source>%n cards</source>
        <translation>
            <numerusform>%n fiche</numerusform>
            <numerusform>%n fiches</numerusform>
        </translation>
    </message>
    <message>
        <source>Zelk</source>
        <translation>Zelk</translation>
    </message>
    <message>
        <source>The document has been modified.
Do you want to save your changes?</source>
        <translation>Le document a été modifié.
Voulez-vous enregistrer les modifications&#xa0;?</translation>
    </message>
    <message>
        <source>The deck was exported as text, not saved.</source>
        <translation>Le jeu de fiches a été exporté en texte, pas enregistré.</translation>
    </message>
    <message>
        <source>New Database operation cancelled</source>
        <translation>Création d&apos;un nouveau fichier de fiches annulée</translation>
    </message>
    <message>
        <source>This will create a new empty database.
Be sure to hit &quot;Save&quot; after you have entered some data.</source>
        <translation>Un nouveau fichier de fiches vide va être créé.
Pensez à choisir «&#xa0;Enregistrer&#xa0;» après avoir saisi des données.</translation>
    </message>
    <message>
        <source>New Database</source>
        <translation>Nouveau fichier de fiches</translation>
    </message>
    <message>
        <source>This appears to be a VCard (.vcf) file.
Do you want to import it as an Zelk (.zlk) file?</source>
        <translation>Ce fichier semble être un fichier vCard (.vcf).
Voulez-vous l&apos;importer comme fichier de Zelk (.zlk)&#xa0;?</translation>
    </message>
    <message>
        <source>Imported Vcard file &quot;%1&quot;</source>
        <translation>Fichier vCard «&#xa0;%1&#xa0;» importé</translation>
    </message>
    <message>
        <source>Opened &quot;%1&quot; (%2 Format)</source>
        <translation>«&#xa0;%1&#xa0;» ouvert (format %2)</translation>
    </message>
    <message>
        <source>A save of %1 was interrupted, and the file may be incomplete. Zelk kept the cardfile as it was before that save.
Do you want to go back to that version?

Yes restores it, No keeps the file as it is now and forgets the earlier version, Cancel asks again next time.</source>
        <translation>L&apos;enregistrement de %1 a été interrompu et le fichier est peut-être incomplet. Zelk a conservé le fichier de fiches tel qu&apos;il était avant cet enregistrement.
Voulez-vous revenir à cette version&#xa0;?

Oui la restaure, Non garde le fichier tel qu&apos;il est maintenant et oublie la version antérieure, Annuler reposera la question la prochaine fois.</translation>
    </message>
    <message>
        <source>Cannot restore file %1:
%2.</source>
        <translation>Impossible de restaurer le fichier %1&#xa0;:
%2.</translation>
    </message>
    <message>
        <source>Cannot read file %1:
%2.</source>
        <translation>Impossible de lire le fichier %1&#xa0;:
%2.</translation>
    </message>
    <message numerus="yes">
        <source>%n cards edited on one side were deleted on the other; the edits were kept.</source>
        <translation>
            <numerusform>%n fiche modifiée d&apos;un côté a été supprimée de l&apos;autre&#xa0;; la modification a été conservée.</numerusform>
            <numerusform>%n fiches modifiées d&apos;un côté ont été supprimées de l&apos;autre&#xa0;; les modifications ont été conservées.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 card edited on one side was deleted on the other; the edit was kept.</source>
        <translation>1 fiche modifiée d&apos;un côté a été supprimée de l&apos;autre&#xa0;; la modification a été conservée.</translation>
    </message>
    <message>
        <source>Cardfiles and vCard files (*.zlk *.vcf)</source>
        <translation>Fichiers de fiches et fichiers vCard (*.zlk *.vcf)</translation>
    </message>
    <message>
        <source>Cardfiles (*.zlk)</source>
        <translation>Fichiers de fiches (*.zlk)</translation>
    </message>
    <message>
        <source>vCard files (*.vcf)</source>
        <translation>Fichiers vCard (*.vcf)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>The file %1 is not valid UTF-8: 1 byte could not be read and was replaced by the character �.
Saving the cardfile will store the replacement in place of the original byte.</source>
        <translation>Le fichier %1 n&apos;est pas en UTF-8 valide&#xa0;: Zelk a remplacé par le caractère � 1 octet qu&apos;il n&apos;a pas pu lire.
Enregistrer le fichier de fiches stockera le caractère de remplacement à la place de l&apos;octet d&apos;origine.</translation>
    </message>
    <message numerus="yes">
        <source>The file %1 is not valid UTF-8: %n bytes could not be read and were replaced by the character �.
Saving the cardfile will store the replacements in place of the original bytes.</source>
        <translation>
            <numerusform>Le fichier %1 n&apos;est pas en UTF-8 valide&#xa0;: Zelk a remplacé par le caractère � %n octet qu&apos;il n&apos;a pas pu lire.
Enregistrer le fichier de fiches stockera le caractère de remplacement à la place de l&apos;octet d&apos;origine.</numerusform>
            <numerusform>Le fichier %1 n&apos;est pas en UTF-8 valide&#xa0;: Zelk a remplacé par le caractère � %n octets qu&apos;il n&apos;a pas pu lire.
Enregistrer le fichier de fiches stockera les caractères de remplacement à la place des octets d&apos;origine.</numerusform>
        </translation>
    </message>
    <message>
        <source>Merge Cardfile</source>
        <translation>Fusionner un fichier de fiches</translation>
    </message>
    <message>
        <source>1 card added.</source>
        <translation>1 fiche ajoutée.</translation>
    </message>
    <message numerus="yes">
        <source>%n cards added.</source>
        <translation>
            <numerusform>%n fiche ajoutée.</numerusform>
            <numerusform>%n fiches ajoutées.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 card was already in the deck.</source>
        <translation>1 fiche figurait déjà dans le fichier de fiches.</translation>
    </message>
    <message numerus="yes">
        <source>%n cards were already in the deck.</source>
        <translation>
            <numerusform>%n fiche figurait déjà dans le fichier de fiches.</numerusform>
            <numerusform>%n fiches figuraient déjà dans le fichier de fiches.</numerusform>
        </translation>
    </message>
    <message>
        <source>All of them are in card %1, &quot;%2&quot;.</source>
        <translation>Tous se trouvent dans la fiche %1, «&#xa0;%2&#xa0;».</translation>
    </message>
    <message numerus="yes">
        <source>They are in %n cards; the first is card %1, &quot;%2&quot;.</source>
        <translation>
            <numerusform>Ils se trouvent dans %n fiche&#xa0;; la première est la fiche %1, «&#xa0;%2&#xa0;».</numerusform>
            <numerusform>Ils se trouvent dans %n fiches&#xa0;; la première est la fiche %1, «&#xa0;%2&#xa0;».</numerusform>
        </translation>
    </message>
    <message>
        <source>Sync programs left 1 conflict copy of %1 beside it:</source>
        <translation>Des programmes de synchronisation ont laissé 1 copie de conflit à côté de %1&#xa0;:</translation>
    </message>
    <message numerus="yes">
        <source>Sync programs left %n conflict copies of %1 beside it:</source>
        <translation>
            <numerusform>Des programmes de synchronisation ont laissé %n copie de conflit à côté de %1&#xa0;:</numerusform>
            <numerusform>Des programmes de synchronisation ont laissé %n copies de conflit à côté de %1&#xa0;:</numerusform>
        </translation>
    </message>
    <message>
        <source>1 further copy is offered once these are merged.</source>
        <translation>1 autre copie sera proposée une fois celles-ci fusionnées.</translation>
    </message>
    <message numerus="yes">
        <source>%n further copies are offered once these are merged.</source>
        <translation>
            <numerusform>%n autre copie sera proposée une fois celles-ci fusionnées.</numerusform>
            <numerusform>%n autres copies seront proposées une fois celles-ci fusionnées.</numerusform>
        </translation>
    </message>
    <message>
        <source>Zelk found an untitled deck that was not saved: 1 change, the last at %1.</source>
        <translation>Zelk a trouvé un jeu de fiches sans titre qui n&apos;a pas été enregistré&#xa0;: 1 modification, la dernière le %1.</translation>
    </message>
    <message numerus="yes">
        <source>Zelk found an untitled deck that was not saved: %n changes, the last at %1.</source>
        <translation>
            <numerusform>Zelk a trouvé un jeu de fiches sans titre qui n&apos;a pas été enregistré&#xa0;: %n modification, la dernière le %1.</numerusform>
            <numerusform>Zelk a trouvé un jeu de fiches sans titre qui n&apos;a pas été enregistré&#xa0;: %n modifications, la dernière le %1.</numerusform>
        </translation>
    </message>
    <message>
        <source>Zelk found changes to %1 that were not saved: 1 change, the last at %2.</source>
        <translation>Zelk a trouvé des modifications de %1 qui n&apos;ont pas été enregistrées&#xa0;: 1 modification, la dernière le %2.</translation>
    </message>
    <message numerus="yes">
        <source>Zelk found changes to %1 that were not saved: %n changes, the last at %2.</source>
        <translation>
            <numerusform>Zelk a trouvé des modifications de %1 qui n&apos;ont pas été enregistrées&#xa0;: %n modification, la dernière le %2.</numerusform>
            <numerusform>Zelk a trouvé des modifications de %1 qui n&apos;ont pas été enregistrées&#xa0;: %n modifications, la dernière le %2.</numerusform>
        </translation>
    </message>
    <message>
        <source>Recovered 1 change of the untitled deck</source>
        <translation>Récupération du jeu de fiches sans titre&#xa0;: 1 modification</translation>
    </message>
    <message numerus="yes">
        <source>Recovered %n changes of the untitled deck</source>
        <translation>
            <numerusform>Récupération du jeu de fiches sans titre&#xa0;: %n modification</numerusform>
            <numerusform>Récupération du jeu de fiches sans titre&#xa0;: %n modifications</numerusform>
        </translation>
    </message>
    <message>
        <source>Recovered 1 change of &quot;%1&quot;</source>
        <translation>Récupération de «&#xa0;%1&#xa0;»&#xa0;: 1 modification</translation>
    </message>
    <message numerus="yes">
        <source>Recovered %n changes of &quot;%1&quot;</source>
        <translation>
            <numerusform>Récupération de «&#xa0;%1&#xa0;»&#xa0;: %n modification</numerusform>
            <numerusform>Récupération de «&#xa0;%1&#xa0;»&#xa0;: %n modifications</numerusform>
        </translation>
    </message>
    <message>
        <source>Recovered 1 change of &quot;%1&quot;, merged with the changes made to the file since.</source>
        <translation>Récupération de «&#xa0;%1&#xa0;»&#xa0;: 1 modification, fusionnée avec les modifications apportées depuis au fichier.</translation>
    </message>
    <message numerus="yes">
        <source>Recovered %n changes of &quot;%1&quot;, merged with the changes made to the file since.</source>
        <translation>
            <numerusform>Récupération de «&#xa0;%1&#xa0;»&#xa0;: %n modification, fusionnée avec les modifications apportées depuis au fichier.</numerusform>
            <numerusform>Récupération de «&#xa0;%1&#xa0;»&#xa0;: %n modifications, fusionnées avec les modifications apportées depuis au fichier.</numerusform>
        </translation>
    </message>
    <message>
        <source>Printing 1 card…</source>
        <translation>Impression de 1 fiche…</translation>
    </message>
    <message numerus="yes">
        <source>Printing %n cards…</source>
        <translation>
            <numerusform>Impression de %n fiche…</numerusform>
            <numerusform>Impression de %n fiches…</numerusform>
        </translation>
    </message>
    <message>
        <source>Printed 1 card</source>
        <translation>Impression terminée&#xa0;: 1 fiche</translation>
    </message>
    <message numerus="yes">
        <source>Printed %n cards</source>
        <translation>
            <numerusform>Impression terminée&#xa0;: %n fiche</numerusform>
            <numerusform>Impression terminée&#xa0;: %n fiches</numerusform>
        </translation>
    </message>
    <message>
        <source>Exporting 1 card…</source>
        <translation>Export de 1 fiche…</translation>
    </message>
    <message numerus="yes">
        <source>Exporting %n cards…</source>
        <translation>
            <numerusform>Export de %n fiche…</numerusform>
            <numerusform>Export de %n fiches…</numerusform>
        </translation>
    </message>
    <message>
        <source>Exported 1 card to &quot;%1&quot;</source>
        <translation>Export de 1 fiche vers «&#xa0;%1&#xa0;» terminé</translation>
    </message>
    <message numerus="yes">
        <source>Exported %n cards to &quot;%1&quot;</source>
        <translation>
            <numerusform>Export de %n fiche vers «&#xa0;%1&#xa0;» terminé</numerusform>
            <numerusform>Export de %n fiches vers «&#xa0;%1&#xa0;» terminé</numerusform>
        </translation>
    </message>
    <message>
        <source>1 card changed.</source>
        <translation>1 fiche modifiée.</translation>
    </message>
    <message numerus="yes">
        <source>%n cards changed.</source>
        <translation>
            <numerusform>%n fiche modifiée.</numerusform>
            <numerusform>%n fiches modifiées.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 card deleted.</source>
        <translation>1 fiche supprimée.</translation>
    </message>
    <message numerus="yes">
        <source>%n cards deleted.</source>
        <translation>
            <numerusform>%n fiche supprimée.</numerusform>
            <numerusform>%n fiches supprimées.</numerusform>
        </translation>
    </message>
    <message>
        <source>No card changed.</source>
        <translation>Aucune fiche modifiée.</translation>
    </message>
    <message>
        <source>%1 — %2</source>
        <comment>two messages of the message line, the first said first</comment>
        <translation>%1 — %2</translation>
    </message>
</context>
<context>
    <name>EarlierVersions</name>
    <message>
        <source>Saved here</source>
        <translation>Enregistrée ici</translation>
    </message>
    <message>
        <source>Read from disk</source>
        <translation>Lue sur le disque</translation>
    </message>
    <message>
        <source>Merged</source>
        <translation>Fusionnée</translation>
    </message>
    <message>
        <source>Recovered</source>
        <translation>Récupérée</translation>
    </message>
    <message>
        <source>Added</source>
        <translation>Ajoutée</translation>
    </message>
    <message>
        <source>Changed</source>
        <translation>Modifiée</translation>
    </message>
    <message>
        <source>Missing</source>
        <translation>Absente</translation>
    </message>
    <message>
        <source>Zelk keeps no earlier versions of this cardfile yet.</source>
        <translation>Zelk ne garde encore aucune version antérieure de ce fichier de fiches.</translation>
    </message>
    <message>
        <source>Zelk</source>
        <translation>Zelk</translation>
    </message>
    <message>
        <source>The cards of this version are no longer kept.</source>
        <translation>Les fiches de cette version ne sont plus gardées.</translation>
    </message>
    <message>
        <source>Brought back the card &quot;%1&quot;.</source>
        <translation>Fiche «&#xa0;%1&#xa0;» rétablie.</translation>
    </message>
    <message>
        <source>Brought back the version of %1: the deck holds its cards, unsaved.</source>
        <translation>Version du %1 rétablie&#xa0;: le fichier de fiches contient ses fiches, non enregistrées.</translation>
    </message>
    <message>
        <source>The first %1 are listed.</source>
        <translation>Les %1 premières sont listées.</translation>
    </message>
</context>
<context>
    <name>FileFollower</name>
    <message>
        <source>The cardfile %1 is now a symbolic link; Zelk does not read or write through it.</source>
        <translation>Le fichier de fiches %1 est maintenant un lien symbolique&#xa0;; Zelk ne lit ni n&apos;écrit à travers lui.</translation>
    </message>
    <message>
        <source>The cardfile %1 is now a named pipe (FIFO); Zelk does not read or write it.</source>
        <translation>Le fichier de fiches %1 est maintenant un tube nommé (FIFO)&#xa0;; Zelk ne le lit ni ne l&apos;écrit.</translation>
    </message>
    <message>
        <source>The cardfile %1 is now a folder; Zelk does not read or write it.</source>
        <translation>Le fichier de fiches %1 est maintenant un dossier&#xa0;; Zelk ne le lit ni ne l&apos;écrit.</translation>
    </message>
    <message>
        <source>The cardfile %1 is now a device or a socket; Zelk does not read or write it.</source>
        <translation>Le fichier de fiches %1 est maintenant un périphérique ou une socket&#xa0;; Zelk ne le lit ni ne l&apos;écrit.</translation>
    </message>
    <message>
        <source>The cardfile %1 is now a file of another user; Zelk does not read or write it.</source>
        <translation>Le fichier de fiches %1 est maintenant un fichier d&apos;un autre utilisateur&#xa0;; Zelk ne le lit ni ne l&apos;écrit.</translation>
    </message>
    <message>
        <source>The cardfile %1 was removed or moved away. Its cards stay here; Save writes the file again.</source>
        <translation>Le fichier de fiches %1 a été supprimé ou déplacé. Ses fiches restent ici&#xa0;; Enregistrer écrit à nouveau le fichier.</translation>
    </message>
    <message>
        <source>Its cards stay here; Save asks before writing there.</source>
        <translation>Ses fiches restent ici&#xa0;; Enregistrer demande avant d&apos;y écrire.</translation>
    </message>
    <message>
        <source>The cardfile %1 cannot be looked at: %2.</source>
        <translation>Le fichier de fiches %1 ne peut pas être examiné&#xa0;: %2.</translation>
    </message>
    <message>
        <source>The cardfile %1 was changed on disk, but it cannot be read: %2.</source>
        <translation>Le fichier de fiches %1 a été modifié sur le disque, mais il ne peut pas être lu&#xa0;: %2.</translation>
    </message>
    <message>
        <source>The cardfile %1 on disk is now empty. Its cards stay here; Save writes them again.</source>
        <translation>Le fichier de fiches %1 est maintenant vide sur le disque. Ses fiches restent ici&#xa0;; Enregistrer les écrit à nouveau.</translation>
    </message>
    <message>
        <source>Reloaded: the cardfile was changed by another program.</source>
        <translation>Rechargé&#xa0;: le fichier de fiches a été modifié par un autre programme.</translation>
    </message>
    <message>
        <source>%1, made %2: %3</source>
        <translation>%1, créée le %2&#xa0;: %3</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>et %n autre</numerusform>
            <numerusform>et %n autres</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 is not offered as a conflict copy: %2.</source>
        <translation>%1 n&apos;est pas proposé comme copie de conflit&#xa0;: %2.</translation>
    </message>
    <message numerus="yes">
        <source>%n files named as conflict copies are not offered; %1: %2.</source>
        <translation>
            <numerusform>%n fichier nommé comme une copie de conflit n&apos;est pas proposé&#xa0;; %1&#xa0;: %2.</numerusform>
            <numerusform>%n fichiers nommés comme des copies de conflit ne sont pas proposés&#xa0;; %1&#xa0;: %2.</numerusform>
        </translation>
    </message>
    <message>
        <source>The conflict copy %1 could not be moved to the trash: %2. It stays beside the cardfile.</source>
        <translation>La copie de conflit %1 n&apos;a pas pu être mise à la corbeille&#xa0;: %2. Elle reste à côté du fichier de fiches.</translation>
    </message>
    <message>
        <source>Merged changes from disk.</source>
        <translation>Modifications du disque fusionnées.</translation>
    </message>
    <message>
        <source>Merged the conflict copy &quot;%1&quot;.</source>
        <translation>Copie de conflit «&#xa0;%1&#xa0;» fusionnée.</translation>
    </message>
    <message>
        <source>&amp;Merge</source>
        <translation>&amp;Fusionner</translation>
    </message>
    <message>
        <source>&amp;Leave Alone</source>
        <translation>&amp;Laisser de côté</translation>
    </message>
    <message>
        <source>%1 left a conflict copy of %2 beside it, made %3:
%4
Do you want to merge its cards into the deck?

Merge takes its cards in, and the copy goes to the trash once the deck is saved; Leave Alone and Cancel leave the copy where it is.</source>
        <translation>%1 a laissé une copie de conflit à côté de %2, créée le %3&#xa0;:
%4
Voulez-vous fusionner ses fiches avec le fichier de fiches&#xa0;?

Fusionner reprend ses fiches, et la copie va à la corbeille une fois le fichier de fiches enregistré&#xa0;; Laisser de côté et Annuler laissent la copie où elle est.</translation>
    </message>
    <message>
        <source>Do you want to merge their cards into the deck?

Merge takes their cards in, and each copy goes to the trash once the deck is saved; Leave Alone and Cancel leave all of them where they are.</source>
        <translation>Voulez-vous fusionner leurs fiches avec le fichier de fiches&#xa0;?

Fusionner reprend leurs fiches, et chaque copie va à la corbeille une fois le fichier de fiches enregistré&#xa0;; Laisser de côté et Annuler les laissent toutes où elles sont.</translation>
    </message>
    <message>
        <source>Merged without asking, as the merge was certain.</source>
        <translation>Fusionnée sans demander, car la fusion était sûre.</translation>
    </message>
    <message>
        <source>%1 left a conflict copy of %2 beside it, made %3:
%4
Merge takes its cards into the deck, and the copy goes to the trash once the deck is saved; Leave Alone leaves the copy as it is.</source>
        <translation>%1 a laissé une copie de conflit de %2 à côté de lui, faite le %3&#xa0;:
%4
Fusionner reprend ses fiches dans le fichier, et la copie va à la corbeille une fois le fichier enregistré&#xa0;; Laisser tel quel laisse la copie telle qu’elle est.</translation>
    </message>
    <message>
        <source>Merge takes their cards into the deck, and each copy goes to the trash once the deck is saved; Leave Alone leaves all of them as they are.</source>
        <translation>Fusionner reprend leurs fiches dans le fichier, et chaque copie va à la corbeille une fois le fichier enregistré&#xa0;; Laisser tel quel les laisse toutes telles qu’elles sont.</translation>
    </message>
</context>
<context>
    <name>Journal</name>
    <message>
        <source>it is not a Zelk journal</source>
        <translation>ce n&apos;est pas un journal de Zelk</translation>
    </message>
    <message>
        <source>it was written by another version of Zelk (journal format %1, this Zelk reads format %2)</source>
        <translation>il a été écrit par une autre version de Zelk (format de journal %1, ce Zelk lit le format %2)</translation>
    </message>
    <message>
        <source>its first record is damaged</source>
        <translation>son premier enregistrement est endommagé</translation>
    </message>
    <message>
        <source>it is too large</source>
        <translation>il est trop volumineux</translation>
    </message>
    <message>
        <source>another Zelk window keeps the journal of this deck</source>
        <translation>une autre fenêtre de Zelk tient le journal de ce jeu de fiches</translation>
    </message>
    <message>
        <source>cannot write in the folder %1</source>
        <translation>impossible d&apos;écrire dans le dossier %1</translation>
    </message>
    <message>
        <source>an earlier journal of this deck is kept for recovery</source>
        <translation>un journal antérieur de ce jeu de fiches est conservé pour la récupération</translation>
    </message>
    <message>
        <source>Cannot rename %1</source>
        <translation>Impossible de renommer %1</translation>
    </message>
    <message>
        <source>a change it records does not fit the deck</source>
        <translation>une modification qu&apos;il enregistre ne correspond pas au jeu de fiches</translation>
    </message>
    <message>
        <source>the lock %1 is not a regular file</source>
        <translation>le verrou %1 n&apos;est pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>the deck is too large for the recovery journal, which holds at most %1</source>
        <translation>le jeu de fiches est trop grand pour le journal de récupération, qui contient au plus %1</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Search text</source>
        <translation>Texte recherché</translation>
    </message>
    <message>
        <source>Enter shows the next card that holds this text, Shift+Enter the previous one, Ctrl+Enter lists the titles of the matching cards</source>
        <translation>Entrée affiche la fiche suivante qui contient ce texte, Maj+Entrée la précédente, Ctrl+Entrée liste les titres des fiches correspondantes</translation>
    </message>
    <message>
        <source>Card</source>
        <translation>Fiche</translation>
    </message>
    <message>
        <source>The card on display, its first line the title; or the help text, or the list of card titles to pick a card from</source>
        <translation>La fiche affichée, dont la première ligne est le titre&#xa0;; ou le texte d&apos;aide, ou la liste des titres des fiches parmi lesquels choisir une fiche</translation>
    </message>
    <message>
        <source>Card number</source>
        <translation>Numéro de fiche</translation>
    </message>
    <message>
        <source>What the card editor shows</source>
        <translation>Ce qu&apos;affiche l&apos;éditeur de fiches</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>The outcome of the last command</source>
        <translation>Le résultat de la dernière commande</translation>
    </message>
    <message>
        <source>Card list</source>
        <translation>Liste des fiches</translation>
    </message>
    <message>
        <source>The titles of the cards; choose one to show that card</source>
        <translation>Les titres des fiches&#xa0;; choisissez-en un pour afficher sa fiche</translation>
    </message>
    <message>
        <source>Ctrl+F</source>
        <translation>Ctrl+F</translation>
    </message>
    <message>
        <source>&amp;New Cardfile</source>
        <translation>&amp;Nouveau fichier de fiches</translation>
    </message>
    <message>
        <source>Start a new (empty) cardfile</source>
        <translation>Commencer un nouveau fichier de fiches (vide)</translation>
    </message>
    <message>
        <source>&amp;Open File</source>
        <translation>&amp;Ouvrir un fichier</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Open an existing file</source>
        <translation>Ouvrir un fichier existant</translation>
    </message>
    <message>
        <source>&amp;Save File</source>
        <translation>&amp;Enregistrer le fichier</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <source>Save the document to disk</source>
        <translation>Enregistrer le document sur le disque</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>Enregistrer &amp;sous...</translation>
    </message>
    <message>
        <source>Save the document under a new name</source>
        <translation>Enregistrer le document sous un nouveau nom</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <source>Exit the application</source>
        <translation>Quitter l&apos;application</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Annuler</translation>
    </message>
    <message>
        <source>Ctrl+Z</source>
        <translation>Ctrl+Z</translation>
    </message>
    <message>
        <source>Undo last edit</source>
        <translation>Annuler la dernière modification</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>Co&amp;uper</translation>
    </message>
    <message>
        <source>Ctrl+X</source>
        <translation>Ctrl+X</translation>
    </message>
    <message>
        <source>Cut the current selection&apos;s contents to the clipboard</source>
        <translation>Couper la sélection et la placer dans le presse-papiers</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Copier</translation>
    </message>
    <message>
        <source>Ctrl+C</source>
        <translation>Ctrl+C</translation>
    </message>
    <message>
        <source>Copy the current selection&apos;s contents to the clipboard</source>
        <translation>Copier la sélection dans le presse-papiers</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>C&amp;oller</translation>
    </message>
    <message>
        <source>Ctrl+V</source>
        <translation>Ctrl+V</translation>
    </message>
    <message>
        <source>Paste the clipboard&apos;s contents into the current selection</source>
        <translation>Remplacer la sélection par le contenu du presse-papiers</translation>
    </message>
    <message>
        <source>&amp;Select All</source>
        <translation>&amp;Tout sélectionner</translation>
    </message>
    <message>
        <source>Ctrl+A</source>
        <translation>Ctrl+A</translation>
    </message>
    <message>
        <source>Selects all text for the current card</source>
        <translation>Sélectionne tout le texte de la fiche affichée</translation>
    </message>
    <message>
        <source>Change &amp;Font</source>
        <translation>Changer la &amp;police</translation>
    </message>
    <message>
        <source>Change text font</source>
        <translation>Changer la police du texte</translation>
    </message>
    <message>
        <source>Use &amp;Wildcards</source>
        <translation>Utiliser les caractères &amp;génériques</translation>
    </message>
    <message>
        <source>Ctrl+W</source>
        <translation>Ctrl+W</translation>
    </message>
    <message>
        <source>Use wildcard characters in search</source>
        <translation>Utiliser des caractères génériques dans la recherche</translation>
    </message>
    <message>
        <source>Filter as &amp;You Type</source>
        <translation>Filtrer pendant la &amp;saisie</translation>
    </message>
    <message>
        <source>Ctrl+Shift+F</source>
        <translation>Ctrl+Shift+F</translation>
    </message>
    <message>
        <source>List the matching cards at every change of the search text</source>
        <translation>Lister les fiches correspondantes à chaque modification du texte recherché</translation>
    </message>
    <message>
        <source>&amp;New Card</source>
        <translation>&amp;Nouvelle fiche</translation>
    </message>
    <message>
        <source>Ctrl+N</source>
        <translation>Ctrl+N</translation>
    </message>
    <message>
        <source>Create a new card</source>
        <translation>Créer une nouvelle fiche</translation>
    </message>
    <message>
        <source>&amp;Delete Card</source>
        <translation>&amp;Supprimer la fiche</translation>
    </message>
    <message>
        <source>Ctrl+D</source>
        <translation>Ctrl+D</translation>
    </message>
    <message>
        <source>Deletes the current card</source>
        <translation>Supprime la fiche affichée</translation>
    </message>
    <message>
        <source>&amp;Restore Deleted Card</source>
        <translation>&amp;Restaurer la fiche supprimée</translation>
    </message>
    <message>
        <source>Ctrl+Shift+D</source>
        <translation>Ctrl+Shift+D</translation>
    </message>
    <message>
        <source>Brings back the card deleted last</source>
        <translation>Rétablit la dernière fiche supprimée</translation>
    </message>
    <message>
        <source>&amp;List Cards</source>
        <translation>&amp;Lister les fiches</translation>
    </message>
    <message>
        <source>Ctrl+L</source>
        <translation>Ctrl+L</translation>
    </message>
    <message>
        <source>Lists titles of all cards</source>
        <translation>Liste les titres de toutes les fiches</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>Help Info</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>À &amp;propos</translation>
    </message>
    <message>
        <source>About Zelk 2.0</source>
        <translation>À propos de Zelk 2.0</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>É&amp;dition</translation>
    </message>
    <message>
        <source>&amp;Card</source>
        <translation>Fi&amp;che</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>Find: </source>
        <translation>Rechercher&#xa0;: </translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Prêt</translation>
    </message>
    <message>
        <source>Zelk</source>
        <translation>Zelk</translation>
    </message>
    <message>
        <source>&amp;Print…</source>
        <translation>&amp;Imprimer…</translation>
    </message>
    <message>
        <source>Ctrl+P</source>
        <translation>Ctrl+P</translation>
    </message>
    <message>
        <source>Print the card on display, all cards or the matching cards</source>
        <translation>Imprimer la fiche affichée, toutes les fiches ou les fiches correspondantes</translation>
    </message>
    <message>
        <source>&amp;Export as PDF…</source>
        <translation>Exporter en &amp;PDF…</translation>
    </message>
    <message>
        <source>Save the card on display, all cards or the matching cards as a PDF file</source>
        <translation>Enregistrer la fiche affichée, toutes les fiches ou les fiches correspondantes dans un fichier PDF</translation>
    </message>
    <message>
        <source>Changed font to %1 %2 point bold italic</source>
        <translation>Police changée en %1 %2 points gras italique</translation>
    </message>
    <message>
        <source>Changed font to %1 %2 point bold</source>
        <translation>Police changée en %1 %2 points gras</translation>
    </message>
    <message>
        <source>Changed font to %1 %2 point italic</source>
        <translation>Police changée en %1 %2 points italique</translation>
    </message>
    <message>
        <source>Changed font to %1 %2 point</source>
        <translation>Police changée en %1 %2 points</translation>
    </message>
    <message>
        <source>%1 - %2[*]</source>
        <translation>%1 - %2[*]</translation>
    </message>
    <message>
        <source>&amp;%1 %2</source>
        <translation>&amp;%1 %2</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <extracomment>A status-bar field as a screen reader reads it: its name, then its text.</extracomment>
        <translation>%1&#xa0;: %2</translation>
    </message>
    <message>
        <source>&amp;Merge Cardfile...</source>
        <translation>&amp;Fusionner un fichier de fiches...</translation>
    </message>
    <message>
        <source>Ctrl+M</source>
        <translation>Ctrl+M</translation>
    </message>
    <message>
        <source>Add the cards of another cardfile or vCard file that this deck does not hold</source>
        <translation>Ajouter les fiches d&apos;un autre fichier de fiches ou d&apos;un fichier vCard que ce fichier ne contient pas</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Rétablir</translation>
    </message>
    <message>
        <source>Redo the edit undone last</source>
        <translation>Rétablir la dernière modification annulée</translation>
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
        <translation>Lister les fiches en &amp;double…</translation>
    </message>
    <message>
        <source>Lists the titles that stand on more than one card, to keep one version or both</source>
        <translation>Liste les titres qui figurent sur plus d&apos;une fiche, pour garder une version ou les deux</translation>
    </message>
    <message>
        <source>Save A&amp;utomatically</source>
        <translation>Enregistrer &amp;automatiquement</translation>
    </message>
    <message>
        <source>Save the cardfile a few seconds after each change, without questions</source>
        <translation>Enregistrer le fichier de fiches quelques secondes après chaque modification, sans questions</translation>
    </message>
    <message>
        <source>Take back the last reload or merge that came from outside</source>
        <translation>Annuler le dernier rechargement ou la dernière fusion venus de l’extérieur</translation>
    </message>
    <message>
        <source>Show Messages in a &amp;Bar</source>
        <translation>Afficher les messages dans une &amp;barre</translation>
    </message>
    <message>
        <source>Show news from outside the window above the card, without taking the keyboard</source>
        <translation>Afficher au-dessus de la fiche les nouvelles venues de l’extérieur de la fenêtre, sans prendre le clavier</translation>
    </message>
    <message>
        <source>Mer&amp;ge Certain Conflict Copies Without Asking</source>
        <translation>Fusionner sans &amp;demander les copies de conflit sûres</translation>
    </message>
    <message>
        <source>Merge a conflict copy without a question when no card was changed on both sides since a version this Zelk saved</source>
        <translation>Fusionner une copie de conflit sans question quand aucune fiche n’a été modifiée des deux côtés depuis une version enregistrée par ce Zelk</translation>
    </message>
    <message>
        <source>Earlier &amp;Versions…</source>
        <translation>&amp;Versions antérieures…</translation>
    </message>
    <message>
        <source>List the versions of this cardfile that Zelk keeps, and bring back cards from them</source>
        <translation>Lister les versions de ce fichier de fiches que Zelk garde, et en rétablir des fiches</translation>
    </message>
</context>
<context>
    <name>MessageItem</name>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>Avis</translation>
    </message>
    <message>
        <source>News about the cardfile from outside this window</source>
        <translation>Nouvelles du fichier de fiches venues de l’extérieur de cette fenêtre</translation>
    </message>
    <message>
        <source>Close this message</source>
        <translation>Fermer ce message</translation>
    </message>
</context>
<context>
    <name>Notices</name>
    <message>
        <source>The deck holds its cards as before the automatic change again, unsaved.</source>
        <translation>Le fichier contient de nouveau ses fiches comme avant la modification automatique, non enregistrées.</translation>
    </message>
    <message>
        <source>Zelk</source>
        <translation>Zelk</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Annuler</translation>
    </message>
    <message>
        <source>&amp;Resolve...</source>
        <translation>&amp;Résoudre...</translation>
    </message>
</context>
<context>
    <name>Printing</name>
    <message>
        <source>There are no cards to print</source>
        <translation>Il n&apos;y a aucune fiche à imprimer</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Imprimer</translation>
    </message>
    <message>
        <source>Print operation cancelled</source>
        <translation>Impression annulée</translation>
    </message>
    <message>
        <source>Zelk</source>
        <translation>Zelk</translation>
    </message>
    <message>
        <source>Cannot print: the printer could not be started.</source>
        <translation>Impossible d&apos;imprimer&#xa0;: l&apos;imprimante n&apos;a pas pu être démarrée.</translation>
    </message>
    <message>
        <source>PDF file (*.pdf)</source>
        <translation>Fichier PDF (*.pdf)</translation>
    </message>
    <message>
        <source>The file %1 already exists.
Do you want to replace it?</source>
        <translation>Le fichier %1 existe déjà.
Voulez-vous le remplacer&#xa0;?</translation>
    </message>
    <message>
        <source>Export as PDF</source>
        <translation>Exporter en PDF</translation>
    </message>
    <message>
        <source>Export as PDF operation cancelled</source>
        <translation>Export en PDF annulé</translation>
    </message>
    <message>
        <source>the PDF writer could not be started</source>
        <translation>la sortie PDF n&apos;a pas pu être démarrée</translation>
    </message>
    <message>
        <source>Cannot write file %1:
%2.</source>
        <translation>Impossible d&apos;écrire le fichier %1&#xa0;:
%2.</translation>
    </message>
</context>
<context>
    <name>QtDialogs</name>
    <message>
        <source>Which cards?</source>
        <translation>Quelles fiches&#xa0;?</translation>
    </message>
    <message>
        <source>The card on &amp;display</source>
        <translation>La fiche &amp;affichée</translation>
    </message>
    <message>
        <source>&amp;All cards</source>
        <translation>&amp;Toutes les fiches</translation>
    </message>
    <message>
        <source>Cards &amp;matching the search text</source>
        <translation>Les fiches &amp;correspondant au texte recherché</translation>
    </message>
    <message>
        <source>Cards &amp;matching &quot;%1&quot;</source>
        <translation>Les fiches &amp;correspondant à «&#xa0;%1&#xa0;»</translation>
    </message>
</context>
<context>
    <name>Recovery</name>
    <message>
        <source>Recovery warning</source>
        <translation>Avertissement de récupération</translation>
    </message>
    <message>
        <source>Why changes are not being kept for recovery</source>
        <translation>Pourquoi les modifications ne sont pas conservées pour une récupération</translation>
    </message>
    <message>
        <source>Changes are not being kept for recovery: %1.</source>
        <translation>Les modifications ne sont pas conservées pour une récupération&#xa0;: %1.</translation>
    </message>
    <message>
        <source>Zelk</source>
        <translation>Zelk</translation>
    </message>
    <message>
        <source>Zelk does not use %1 for recovery: %2.
Until only you may write there, changes are not kept for recovery and no earlier version of a cardfile is offered from there.</source>
        <translation>Zelk n&apos;utilise pas %1 pour la récupération&#xa0;: %2.
Tant que vous n&apos;êtes pas seul à pouvoir y écrire, les modifications ne sont pas conservées pour une récupération et aucune version antérieure d&apos;un fichier de fiches n&apos;y est proposée.</translation>
    </message>
    <message>
        <source>the untitled deck</source>
        <translation>le jeu de fiches sans titre</translation>
    </message>
    <message>
        <source>It could not be moved aside and stays as %1.</source>
        <translation>Il n&apos;a pas pu être mis de côté et reste sous le nom %1.</translation>
    </message>
    <message>
        <source>It has been kept as %1.</source>
        <translation>Il a été conservé sous le nom %1.</translation>
    </message>
    <message>
        <source>The recovery journal of %1 cannot be used: %2.
%3
The cardfile opens as it is on disk.</source>
        <translation>Le journal de récupération de %1 est inutilisable&#xa0;: %2.
%3
Le fichier de fiches s&apos;ouvre tel qu&apos;il est sur le disque.</translation>
    </message>
    <message>
        <source>The file no longer exists.</source>
        <translation>Le fichier n&apos;existe plus.</translation>
    </message>
    <message>
        <source>The file has been changed on disk since then.</source>
        <translation>Le fichier a été modifié sur le disque depuis.</translation>
    </message>
    <message>
        <source>The last change was cut short and cannot be recovered.</source>
        <translation>La dernière modification a été interrompue et ne peut pas être récupérée.</translation>
    </message>
    <message>
        <source>Do you want to recover this deck?</source>
        <translation>Voulez-vous récupérer ce jeu de fiches&#xa0;?</translation>
    </message>
    <message>
        <source>Yes recovers the deck, No discards it, Cancel keeps it for later.</source>
        <translation>Oui récupère le jeu de fiches, Non l&apos;abandonne, Annuler le garde pour plus tard.</translation>
    </message>
    <message>
        <source>Do you want to recover it?</source>
        <translation>Voulez-vous la récupérer&#xa0;?</translation>
    </message>
    <message>
        <source>Yes recovers the change, No discards it and opens the file as it is on disk, Cancel opens the file as it is on disk and keeps the change for later.</source>
        <translation>Oui récupère la modification, Non l&apos;abandonne et ouvre le fichier tel qu&apos;il est sur le disque, Annuler ouvre le fichier tel qu&apos;il est sur le disque et garde la modification pour plus tard.</translation>
    </message>
    <message>
        <source>Do you want to recover them?</source>
        <translation>Voulez-vous les récupérer&#xa0;?</translation>
    </message>
    <message>
        <source>Yes recovers the changes, No discards them and opens the file as it is on disk, Cancel opens the file as it is on disk and keeps the changes for later.</source>
        <translation>Oui récupère les modifications, Non les abandonne et ouvre le fichier tel qu&apos;il est sur le disque, Annuler ouvre le fichier tel qu&apos;il est sur le disque et garde les modifications pour plus tard.</translation>
    </message>
    <message>
        <source>Yes merges the unsaved changes into the file as it is now.</source>
        <translation>Oui fusionne les modifications non enregistrées avec le fichier tel qu&apos;il est maintenant.</translation>
    </message>
</context>
<context>
    <name>RegularFile</name>
    <message>
        <source>not a regular file</source>
        <translation>ce n&apos;est pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>it no longer exists</source>
        <translation>il n&apos;existe plus</translation>
    </message>
    <message>
        <source>it is a symbolic link</source>
        <translation>c&apos;est un lien symbolique</translation>
    </message>
    <message>
        <source>it belongs to another user</source>
        <translation>il appartient à un autre utilisateur</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>ce n&apos;est pas un fichier ordinaire</translation>
    </message>
</context>
<context>
    <name>ResolveDialog</name>
    <message>
        <source>First card</source>
        <translation>Première fiche</translation>
    </message>
    <message>
        <source>Second card</source>
        <translation>Seconde fiche</translation>
    </message>
    <message>
        <source>Doubled Card</source>
        <translation>Fiche en double</translation>
    </message>
    <message>
        <source>One card stands twice. What only one of them holds is marked. Edit either text if you like, then keep one of them, or both.</source>
        <translation>Une fiche figure deux fois. Ce que seule l&apos;une des deux contient est marqué. Modifiez l&apos;un ou l&apos;autre texte si vous le souhaitez, puis gardez l&apos;une des deux, ou les deux.</translation>
    </message>
    <message>
        <source>Keep &amp;First</source>
        <translation>Garder la &amp;première</translation>
    </message>
    <message>
        <source>Keep the first card&apos;s text and delete the second card</source>
        <translation>Garder le texte de la première fiche et supprimer la seconde fiche</translation>
    </message>
    <message>
        <source>Keep &amp;Second</source>
        <translation>Garder la &amp;seconde</translation>
    </message>
    <message>
        <source>Keep the second card&apos;s text and delete the first card</source>
        <translation>Garder le texte de la seconde fiche et supprimer la première fiche</translation>
    </message>
    <message>
        <source>Keep &amp;Both</source>
        <translation>Garder les &amp;deux</translation>
    </message>
    <message>
        <source>Keep both cards with their texts as they are now</source>
        <translation>Garder les deux fiches avec leurs textes tels qu&apos;ils sont maintenant</translation>
    </message>
    <message>
        <source>One version of the card, editable; what the other version lacks is marked</source>
        <translation>Une version de la fiche, modifiable&#xa0;; ce qui manque à l&apos;autre version est marqué</translation>
    </message>
</context>
<context>
    <name>Resolving</name>
    <message>
        <source>Card %1</source>
        <translation>Fiche %1</translation>
    </message>
    <message>
        <source>Kept both cards.</source>
        <translation>Les deux fiches sont gardées.</translation>
    </message>
    <message>
        <source>Kept one version; Restore Deleted Card brings back the other.</source>
        <translation>Une version est gardée&#xa0;; «&#xa0;Restaurer la fiche supprimée&#xa0;» ramène l&apos;autre.</translation>
    </message>
    <message>
        <source>No two cards share a title.</source>
        <translation>Aucune fiche ne partage son titre avec une autre.</translation>
    </message>
    <message>
        <source>Cards %1: &quot;%2&quot;</source>
        <translation>Fiches %1&#xa0;: «&#xa0;%2&#xa0;»</translation>
    </message>
    <message>
        <source>The first %1 are listed.</source>
        <translation>Les %1 premiers sont listés.</translation>
    </message>
    <message>
        <source>Doubled Cards</source>
        <translation>Fiches en double</translation>
    </message>
    <message>
        <source>Cards %1, changed on both sides: &quot;%2&quot;</source>
        <translation>Fiches %1, modifiées des deux côtés&#xa0;: «&#xa0;%2&#xa0;»</translation>
    </message>
    <message>
        <source>These cards stand more than once: kept twice by a merge, or sharing a title. Choose one entry to see two of its cards side by side.</source>
        <translation>Ces fiches figurent plus d&apos;une fois&#xa0;: gardées en double par une fusion, ou partageant un titre. Choisissez une entrée pour voir deux de ses fiches côte à côte.</translation>
    </message>
</context>
<context>
    <name>SafeWrite</name>
    <message>
        <source>The written data did not read back</source>
        <translation>Les données écrites n&apos;ont pas pu être relues</translation>
    </message>
    <message>
        <source>No backup of the file could be kept in %1: %2</source>
        <translation>Aucune copie de sauvegarde du fichier n&apos;a pu être conservée dans %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>%1; the previous content is kept in %2</source>
        <translation>%1&#xa0;; le contenu précédent est conservé dans %2</translation>
    </message>
    <message>
        <source>An earlier save of this file was cut short; its backup %1 must first be restored or discarded</source>
        <translation>Un enregistrement antérieur de ce fichier a été interrompu&#xa0;; sa copie de sauvegarde %1 doit d&apos;abord être restaurée ou abandonnée</translation>
    </message>
    <message>
        <source>A new file cannot take the owner and mode of the old one</source>
        <translation>Un nouveau fichier ne peut pas reprendre le propriétaire et les droits d&apos;accès de l&apos;ancien</translation>
    </message>
    <message>
        <source>The file was changed by another program meanwhile</source>
        <translation>Le fichier a été modifié entre-temps par un autre programme</translation>
    </message>
    <message>
        <source>Another program changed the file meanwhile; its version is kept as %1</source>
        <translation>Un autre programme a modifié le fichier entre-temps&#xa0;; sa version est conservée sous %1</translation>
    </message>
    <message>
        <source>The folder of the file could not be synced: %1</source>
        <translation>Le dossier du fichier n&apos;a pas pu être écrit sur le disque&#xa0;: %1</translation>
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
        <translation>Zelk propose deux formats de fichier&#xa0;: ASCII et UTF-8. Le nouveau format UTF-8 est à privilégier.</translation>
    </message>
    <message>
        <source>This operation will convert the cardfile from the local default encoding to UTF-8. No information will be lost but the resulting file format will not be compatible with versions of Zelk earlier than 1.5 in the 1.x series or 2.4.7 in the 2.x series.<byte value="xd"/>
<byte value="xd"/>
If you use Zelk Android, make sure it is up to date (version 2.4.7 or later) and you will not have a problem.</source>
        <translation>Cette opération convertit le fichier de fiches de l&apos;encodage local par défaut en UTF-8. Aucune information ne sera perdue, mais le fichier obtenu ne sera pas compatible avec les versions de Zelk antérieures à 1.5 dans la série 1.x ou à 2.4.7 dans la série 2.x.</translation>
    </message>
    <message>
        <source>Zelk ASCII format (*.zlk)</source>
        <translation>Format ASCII de Zelk (*.zlk)</translation>
    </message>
    <message>
        <source>Zelk UTF-8 format (*.zlk)</source>
        <translation>Format UTF-8 de Zelk (*.zlk)</translation>
    </message>
    <message>
        <source>Text file (*.txt)</source>
        <translation>Texte brut (*.txt)</translation>
    </message>
    <message>
        <source>Save operation cancelled</source>
        <translation>Enregistrement annulé</translation>
    </message>
    <message>
        <source>Zelk</source>
        <translation>Zelk</translation>
    </message>
    <message>
        <source>Cannot write file %1:
%2.</source>
        <translation>Impossible d&apos;écrire le fichier %1&#xa0;:
%2.</translation>
    </message>
    <message>
        <source>another program keeps changing it</source>
        <translation>un autre programme ne cesse de le modifier</translation>
    </message>
    <message>
        <source>it is being written</source>
        <translation>il est en cours d&apos;écriture</translation>
    </message>
    <message>
        <source>The file %1 has been changed by another program since Zelk read or saved it.
Do you want to merge its changes into the cards shown here?

Merge takes in the changes of both and saves, Overwrite replaces the file with the cards shown here, Save As saves them under another name.</source>
        <translation>Le fichier %1 a été modifié par un autre programme depuis que Zelk l&apos;a lu ou enregistré.
Voulez-vous fusionner ses modifications avec les fiches affichées ici&#xa0;?

Fusionner reprend les modifications des deux côtés et enregistre, Écraser remplace le fichier par les fiches affichées ici, Enregistrer sous les enregistre sous un autre nom.</translation>
    </message>
    <message>
        <source>&amp;Merge</source>
        <translation>&amp;Fusionner</translation>
    </message>
    <message>
        <source>&amp;Overwrite</source>
        <translation>É&amp;craser</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>Enregistrer &amp;sous...</translation>
    </message>
    <message>
        <source>The cardfile %1 has been replaced by a symbolic link to %2.</source>
        <translation>Le fichier de fiches %1 a été remplacé par un lien symbolique vers %2.</translation>
    </message>
    <message>
        <source>The cardfile %1 has been replaced by a named pipe (FIFO).</source>
        <translation>Le fichier de fiches %1 a été remplacé par un tube nommé (FIFO).</translation>
    </message>
    <message>
        <source>The cardfile %1 has been replaced by a folder.</source>
        <translation>Le fichier de fiches %1 a été remplacé par un dossier.</translation>
    </message>
    <message>
        <source>The cardfile %1 has been replaced by something that is not a file.</source>
        <translation>Le fichier de fiches %1 a été remplacé par quelque chose qui n&apos;est pas un fichier.</translation>
    </message>
    <message>
        <source>The cardfile %1 has been replaced by a file of another user.</source>
        <translation>Le fichier de fiches %1 a été remplacé par un fichier d&apos;un autre utilisateur.</translation>
    </message>
    <message>
        <source>Zelk has not read it. Do you want to replace it with the cards shown here?

Replace puts the cardfile back in its place, Save As saves the cards under another name.</source>
        <translation>Zelk ne l&apos;a pas lu. Voulez-vous le remplacer par les fiches affichées ici&#xa0;?

Remplacer remet le fichier de fiches à sa place, Enregistrer sous enregistre les fiches sous un autre nom.</translation>
    </message>
    <message>
        <source>&amp;Replace</source>
        <translation>&amp;Remplacer</translation>
    </message>
    <message>
        <source>The file %1 has been changed by another program since Zelk read or saved it, and its changes cannot be merged: %2.
Do you want to replace it with the cards shown here?

Overwrite replaces the file and whatever it now holds, Save As saves the cards under another name.</source>
        <translation>Le fichier %1 a été modifié par un autre programme depuis que Zelk l&apos;a lu ou enregistré, et ses modifications ne peuvent pas être fusionnées&#xa0;: %2.
Voulez-vous le remplacer par les fiches affichées ici&#xa0;?

Écraser remplace le fichier et tout ce qu&apos;il contient maintenant, Enregistrer sous enregistre les fiches sous un autre nom.</translation>
    </message>
    <message>
        <source>&amp;Overwrite %1</source>
        <translation>É&amp;craser %1</translation>
    </message>
    <message>
        <source>text file</source>
        <translation>format texte</translation>
    </message>
    <message>
        <source>ASCII format</source>
        <translation>format ASCII</translation>
    </message>
    <message>
        <source>Each of them will be written as &quot;?&quot;.</source>
        <translation>Chacun d&apos;eux sera écrit «&#xa0;?&#xa0;».</translation>
    </message>
    <message>
        <source>Do you want to save in the ASCII format anyway?

Yes writes each of them as &quot;?&quot;, No saves the cardfile in the UTF-8 format instead.</source>
        <translation>Voulez-vous tout de même enregistrer au format ASCII&#xa0;?

Oui écrit chacun d&apos;eux «&#xa0;?&#xa0;», Non enregistre plutôt le fichier de fiches au format UTF-8.</translation>
    </message>
    <message>
        <source>Save As operation cancelled</source>
        <translation>«&#xa0;Enregistrer sous&#xa0;» annulé</translation>
    </message>
    <message>
        <source>Saved &quot;%1&quot; (%2 format)</source>
        <translation>«&#xa0;%1&#xa0;» enregistré (format %2)</translation>
    </message>
    <message>
        <source>1 character cannot be stored in the %1. It is in card %2, &quot;%3&quot;.</source>
        <translation>Impossible d&apos;enregistrer 1 caractère au %1. Il se trouve dans la fiche %2, «&#xa0;%3&#xa0;».</translation>
    </message>
    <message numerus="yes">
        <source>%n characters cannot be stored in the %1.</source>
        <translation>
            <numerusform>Impossible d&apos;enregistrer %n caractère au %1.</numerusform>
            <numerusform>Impossible d&apos;enregistrer %n caractères au %1.</numerusform>
        </translation>
    </message>
    <message>
        <source>the deck has no cardfile to be saved into yet</source>
        <translation>le fichier n’a pas encore de nom sous lequel être enregistré</translation>
    </message>
    <message numerus="yes">
        <source>the ASCII format lacks %n of its characters, which only Save can write as &quot;?&quot; or keep in the UTF-8 format</source>
        <translation>
            <numerusform>il manque au format ASCII %n de ses caractères, que seul Enregistrer peut écrire «&#xa0;?&#xa0;» ou garder au format UTF-8</numerusform>
            <numerusform>il manque au format ASCII %n de ses caractères, que seul Enregistrer peut écrire «&#xa0;?&#xa0;» ou garder au format UTF-8</numerusform>
        </translation>
    </message>
    <message>
        <source>something that is not a cardfile took the cardfile&apos;s place</source>
        <translation>quelque chose qui n’est pas un fichier de fiches a pris la place du fichier</translation>
    </message>
    <message>
        <source>another program changed the cardfile, and cards changed on both sides need Save&apos;s question</source>
        <translation>un autre programme a modifié le fichier, et des fiches modifiées des deux côtés demandent la question d’Enregistrer</translation>
    </message>
</context>
<context>
    <name>Search</name>
    <message>
        <source>Matching cards</source>
        <translation>Fiches correspondantes</translation>
    </message>
    <message>
        <source>How many cards hold the search text</source>
        <translation>Combien de fiches contiennent le texte recherché</translation>
    </message>
    <message>
        <source>Wildcard search enabled</source>
        <translation>Recherche avec caractères génériques activée</translation>
    </message>
    <message>
        <source>Wildcard search disabled</source>
        <translation>Recherche avec caractères génériques désactivée</translation>
    </message>
    <message>
        <source>Select a card.</source>
        <translation>Choisissez une fiche.</translation>
    </message>
    <message>
        <source>Filter as you type on.</source>
        <translation>Filtrer pendant la saisie&#xa0;: activé.</translation>
    </message>
    <message>
        <source>Filter as you type off.</source>
        <translation>Filtrer pendant la saisie&#xa0;: désactivé.</translation>
    </message>
</context>
<context>
    <name>StateFolder</name>
    <message>
        <source>it belongs to another user</source>
        <translation>il appartient à un autre utilisateur</translation>
    </message>
    <message>
        <source>the folder %1 belongs to another user</source>
        <translation>le dossier %1 appartient à un autre utilisateur</translation>
    </message>
    <message>
        <source>other users may change it</source>
        <translation>d&apos;autres utilisateurs peuvent le modifier</translation>
    </message>
    <message>
        <source>other users may write in the folder %1</source>
        <translation>d&apos;autres utilisateurs peuvent écrire dans le dossier %1</translation>
    </message>
    <message>
        <source>%1 is not a folder</source>
        <translation>%1 n&apos;est pas un dossier</translation>
    </message>
    <message>
        <source>the folder %1 cannot be made</source>
        <translation>le dossier %1 ne peut pas être créé</translation>
    </message>
    <message>
        <source>the folder %1 is open to other users</source>
        <translation>le dossier %1 est accessible à d&apos;autres utilisateurs</translation>
    </message>
</context>
<context>
    <name>Trash</name>
    <message>
        <source>%1 is not a folder</source>
        <translation>%1 n&apos;est pas un dossier</translation>
    </message>
    <message>
        <source>%1 belongs to another user</source>
        <translation>%1 appartient à un autre utilisateur</translation>
    </message>
    <message>
        <source>%1 cannot be made</source>
        <translation>%1 ne peut pas être créé</translation>
    </message>
    <message>
        <source>no trash can be used: %1</source>
        <translation>aucune corbeille n&apos;est utilisable&#xa0;: %1</translation>
    </message>
</context>
<context>
    <name>VersionsDialog</name>
    <message>
        <source>Versions</source>
        <translation>Versions</translation>
    </message>
    <message>
        <source>When</source>
        <translation>Quand</translation>
    </message>
    <message>
        <source>What happened</source>
        <translation>Ce qui s’est passé</translation>
    </message>
    <message>
        <source>Cards</source>
        <translation>Fiches</translation>
    </message>
    <message>
        <source>Cards that differ</source>
        <translation>Fiches différentes</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Changement</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titre</translation>
    </message>
    <message>
        <source>Bring Back &amp;Card</source>
        <translation>Rétablir la fic&amp;he</translation>
    </message>
    <message>
        <source>Bring Back the &amp;Whole Version</source>
        <translation>Rétablir la version &amp;entière</translation>
    </message>
    <message>
        <source>Earlier Versions</source>
        <translation>Versions antérieures</translation>
    </message>
    <message>
        <source>The versions of this cardfile that Zelk keeps, the newest first. Choose one to see which cards differ from the deck now; what you bring back is an unsaved change.</source>
        <translation>Les versions de ce fichier de fiches que Zelk garde, la plus récente d’abord. Choisissez-en une pour voir quelles fiches diffèrent du fichier de fiches tel qu’il est maintenant&#xa0;; ce que vous rétablissez est une modification non enregistrée.</translation>
    </message>
    <message>
        <source>Card text</source>
        <translation>Texte de la fiche</translation>
    </message>
    <message>
        <source>&amp;Versions:</source>
        <translation>&amp;Versions&#xa0;:</translation>
    </message>
    <message>
        <source>C&amp;ards that differ:</source>
        <translation>Fiches &amp;différentes&#xa0;:</translation>
    </message>
    <message>
        <source>This version holds the same cards as the deck.</source>
        <translation>Cette version contient les mêmes fiches que le fichier de fiches.</translation>
    </message>
</context>
</TS>
