<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>CommandLine</name>
    <message>
        <source>Makes playlists of media files. A playlist file (.asx, .wax, .wvx, .m3u, .m3u8, .pls, .xspf, .wpl) is opened; other files are added to the playlist, and so are the media files of folders and their subfolders; URLs of streams (http, https, rtsp, rtmp, mms, ftp, smb...) are added as they are. When Velloren runs already, the files go to it.</source>
        <translation>Erstellt Wiedergabelisten aus Mediendateien. Eine Wiedergabelistendatei (.asx, .wax, .wvx, .m3u, .m3u8, .pls, .xspf, .wpl) wird geöffnet; andere Dateien werden zur Wiedergabeliste hinzugefügt, ebenso die Mediendateien von Ordnern und ihren Unterordnern; URLs von Streams (http, https, rtsp, rtmp, mms, ftp, smb...) werden unverändert hinzugefügt. Läuft Velloren schon, gehen die Dateien an das laufende Programm.</translation>
    </message>
    <message>
        <source>Playlist to open, media files, folders or URLs to add.</source>
        <translation>Zu öffnende Wiedergabeliste, hinzuzufügende Mediendateien, Ordner oder URLs.</translation>
    </message>
    <message>
        <source>[FILE...]</source>
        <translation>[DATEI...]</translation>
    </message>
</context>
<context>
    <name>PlaylistFind</name>
    <message>
        <source>No matches</source>
        <translation>Keine Treffer</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Ja</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Nein</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>TDriveComboBox</name>
    <message>
        <source>System</source>
        <translation>System</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Persönlicher Ordner</translation>
    </message>
</context>
<context>
    <name>TFindBox</name>
    <message>
        <source>Find:</source>
        <translation>Suchen:</translation>
    </message>
    <message>
        <source>Find in the playlist</source>
        <translation>In der Wiedergabeliste suchen</translation>
    </message>
</context>
<context>
    <name>TMediaPlayer</name>
    <message>
        <source>No MCI device open</source>
        <translation>Kein MCI-Gerät geöffnet</translation>
    </message>
</context>
<context>
    <name>TMpvSession</name>
    <message>
        <source>Unknown error code</source>
        <translation>Unbekannter Fehlercode</translation>
    </message>
    <message>
        <source>The media engine (%1) is not installed</source>
        <translation>Die Wiedergabe-Engine (%1) ist nicht installiert</translation>
    </message>
    <message>
        <source>The media engine could not be started: %1</source>
        <translation>Die Wiedergabe-Engine konnte nicht gestartet werden: %1</translation>
    </message>
    <message>
        <source>no answer in %1 s</source>
        <translation>keine Antwort in %1 s</translation>
    </message>
    <message>
        <source>The media engine stopped answering (%1)</source>
        <translation>Die Wiedergabe-Engine antwortet nicht mehr (%1)</translation>
    </message>
    <message>
        <source>The media engine crashed (%1)</source>
        <translation>Die Wiedergabe-Engine ist abgestürzt (%1)</translation>
    </message>
    <message>
        <source>The media engine ended unexpectedly (exit code %1)</source>
        <translation>Die Wiedergabe-Engine wurde unerwartet beendet (Exit-Code %1)</translation>
    </message>
    <message>
        <source>its connection broke</source>
        <translation>ihre Verbindung ist abgebrochen</translation>
    </message>
    <message>
        <source>event queue full</source>
        <translation>Ereigniswarteschlange voll</translation>
    </message>
    <message>
        <source>memory allocation failed</source>
        <translation>Speicherreservierung fehlgeschlagen</translation>
    </message>
    <message>
        <source>core not uninitialized</source>
        <translation>Kern nicht initialisiert</translation>
    </message>
    <message>
        <source>invalid parameter</source>
        <translation>ungültiger Parameter</translation>
    </message>
    <message>
        <source>option not found</source>
        <translation>Option nicht gefunden</translation>
    </message>
    <message>
        <source>unsupported format for accessing option</source>
        <translation>nicht unterstütztes Format für den Zugriff auf die Option</translation>
    </message>
    <message>
        <source>error setting option</source>
        <translation>Fehler beim Setzen der Option</translation>
    </message>
    <message>
        <source>property not found</source>
        <translation>Eigenschaft nicht gefunden</translation>
    </message>
    <message>
        <source>unsupported format for accessing property</source>
        <translation>nicht unterstütztes Format für den Zugriff auf die Eigenschaft</translation>
    </message>
    <message>
        <source>property unavailable</source>
        <translation>Eigenschaft nicht verfügbar</translation>
    </message>
    <message>
        <source>error accessing property</source>
        <translation>Fehler beim Zugriff auf die Eigenschaft</translation>
    </message>
    <message>
        <source>error running command</source>
        <translation>Fehler beim Ausführen des Befehls</translation>
    </message>
    <message>
        <source>loading failed</source>
        <translation>Laden fehlgeschlagen</translation>
    </message>
    <message>
        <source>audio output initialization failed</source>
        <translation>Audioausgabe konnte nicht initialisiert werden</translation>
    </message>
    <message>
        <source>video output initialization failed</source>
        <translation>Videoausgabe konnte nicht initialisiert werden</translation>
    </message>
    <message>
        <source>no audio or video data played</source>
        <translation>keine Audio- oder Videodaten abgespielt</translation>
    </message>
    <message>
        <source>unrecognized file format</source>
        <translation>unbekanntes Dateiformat</translation>
    </message>
    <message>
        <source>not supported</source>
        <translation>nicht unterstützt</translation>
    </message>
    <message>
        <source>operation not implemented</source>
        <translation>Vorgang nicht implementiert</translation>
    </message>
    <message>
        <source>something happened</source>
        <translation>ein Fehler ist aufgetreten</translation>
    </message>
</context>
<context>
    <name>TSingleInstance</name>
    <message>
        <source>cannot make %1: %2</source>
        <translation>%1 kann nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>%1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>%1 is not a folder</source>
        <translation>%1 ist kein Ordner</translation>
    </message>
    <message>
        <source>%1 belongs to another user</source>
        <translation>%1 gehört einem anderen Benutzer</translation>
    </message>
    <message>
        <source>%1 is open to other users</source>
        <translation>%1 ist für andere Benutzer offen</translation>
    </message>
    <message>
        <source>another start holds %1</source>
        <translation>ein anderer Start hält %1</translation>
    </message>
    <message>
        <source>the running instance does not answer at %1: %2</source>
        <translation>die laufende Instanz antwortet nicht unter %1: %2</translation>
    </message>
    <message>
        <source>%1 is not a socket of this user</source>
        <translation>%1 ist kein Socket dieses Benutzers</translation>
    </message>
    <message>
        <source>cannot listen at %1: %2</source>
        <translation>an %1 kann nicht gelauscht werden: %2</translation>
    </message>
</context>
<context>
    <name>TfrmAbout</name>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
</context>
<context>
    <name>TfrmVelloren</name>
    <message>
        <source>Reading the lengths and titles of the media files</source>
        <translation>Die Längen und Titel der Mediendateien werden gelesen</translation>
    </message>
    <message>
        <source>Launch Media Player</source>
        <translation>Medienspieler starten</translation>
    </message>
    <message>
        <source>No media player is set up for ASX playlists on this desktop.</source>
        <translation>Auf diesem Desktop ist kein Medienspieler für ASX-Wiedergabelisten eingerichtet.</translation>
    </message>
    <message>
        <source>Unable to RUN Program</source>
        <translation>Programm kann nicht gestartet werden</translation>
    </message>
    <message>
        <source>Title:</source>
        <translation>Titel:</translation>
    </message>
    <message>
        <source>Artist:</source>
        <translation>Interpret:</translation>
    </message>
    <message>
        <source>Album:</source>
        <translation>Album:</translation>
    </message>
    <message>
        <source>Duration:</source>
        <translation>Dauer:</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>Größe:</translation>
    </message>
    <message>
        <source>Format:</source>
        <translation>Format:</translation>
    </message>
    <message>
        <source>Add URL...</source>
        <translation>URL hinzufügen...</translation>
    </message>
    <message>
        <source>Sort by Title</source>
        <translation>Nach Titel sortieren</translation>
    </message>
    <message>
        <source>Sort by Artist</source>
        <translation>Nach Interpret sortieren</translation>
    </message>
    <message>
        <source>Sort by Album</source>
        <translation>Nach Album sortieren</translation>
    </message>
    <message>
        <source>Sort by Duration</source>
        <translation>Nach Dauer sortieren</translation>
    </message>
    <message>
        <source>Show Titles</source>
        <translation>Titel anzeigen</translation>
    </message>
    <message>
        <source>Add URL</source>
        <translation>URL hinzufügen</translation>
    </message>
    <message>
        <source>URLs of streams or network files, one a line (http, https, rtsp, rtmp, mms, ftp, smb...):</source>
        <translation>URLs von Streams oder Netzwerkdateien, eine pro Zeile (http, https, rtsp, rtmp, mms, ftp, smb...):</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>This line was not added:</source>
        <translation>Diese Zeile wurde nicht hinzugefügt:</translation>
    </message>
    <message>
        <source>These lines were not added:</source>
        <translation>Diese Zeilen wurden nicht hinzugefügt:</translation>
    </message>
    <message>
        <source>not a playlist Velloren can read</source>
        <translation>keine Wiedergabeliste, die Velloren lesen kann</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Opening %1
%2 of %3 MB read</source>
        <translation>%1 wird geöffnet
%2 von %3 MB gelesen</translation>
    </message>
    <message>
        <source>1 file</source>
        <translation>1 Datei</translation>
    </message>
    <message>
        <source>%1 files</source>
        <translation>%1 Dateien</translation>
    </message>
    <message>
        <source>Copied %1 and the playlist %2 to %3.</source>
        <translation>%1 und die Wiedergabeliste %2 wurden nach %3 kopiert.</translation>
    </message>
    <message>
        <source>Find Missing Files...</source>
        <translation>Fehlende Dateien suchen...</translation>
    </message>
    <message>
        <source>Replace Folder...</source>
        <translation>Ordner ersetzen...</translation>
    </message>
    <message>
        <source>... and %1 more</source>
        <translation>... und %1 weitere</translation>
    </message>
    <message>
        <source>Find Missing Files</source>
        <translation>Fehlende Dateien suchen</translation>
    </message>
    <message>
        <source>Replace Folder</source>
        <translation>Ordner ersetzen</translation>
    </message>
    <message>
        <source>Looking for the missing files in %1</source>
        <translation>Fehlende Dateien werden in %1 gesucht</translation>
    </message>
    <message>
        <source>Looking for the missing files in %1: %2 files listed</source>
        <translation>Fehlende Dateien werden in %1 gesucht: %2 Dateien gelistet</translation>
    </message>
    <message>
        <source>No entry&apos;s file is missing.</source>
        <translation>Keine Datei eines Eintrags fehlt.</translation>
    </message>
    <message>
        <source>The folder %1 cannot be read: %2</source>
        <translation>Der Ordner %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>Found %1 of %2 missing files</source>
        <translation>%1 von %2 fehlenden Dateien gefunden</translation>
    </message>
    <message>
        <source>Not found:</source>
        <translation>Nicht gefunden:</translation>
    </message>
    <message>
        <source>Ambiguous (more than one file fits equally well):</source>
        <translation>Mehrdeutig (mehr als eine Datei passt gleich gut):</translation>
    </message>
    <message>
        <source>These folders could not be read:</source>
        <translation>Diese Ordner konnten nicht gelesen werden:</translation>
    </message>
    <message>
        <source>The playlist changed while the files were looked for, so it was left as it is</source>
        <translation>Die Wiedergabeliste hat sich während der Suche geändert und wurde darum nicht verändert</translation>
    </message>
    <message>
        <source>Replace this folder in the entries&apos; paths:</source>
        <translation>Diesen Ordner in den Pfaden der Einträge ersetzen:</translation>
    </message>
    <message>
        <source>Folder that replaces %1</source>
        <translation>Ordner, der %1 ersetzt</translation>
    </message>
    <message>
        <source>No entry lies in the folder %1.</source>
        <translation>Kein Eintrag liegt im Ordner %1.</translation>
    </message>
    <message>
        <source>Changed %1 of %2 entries; %3 of them now exist.</source>
        <translation>%1 von %2 Einträgen geändert; %3 davon sind jetzt vorhanden.</translation>
    </message>
    <message>
        <source>A playlist file cannot hold these names, so they were not added:
%1</source>
        <translation>Eine Wiedergabelistendatei kann diese Namen nicht aufnehmen, darum wurden sie nicht hinzugefügt:
%1</translation>
    </message>
    <message>
        <source>Looking for media files</source>
        <translation>Mediendateien werden gesucht</translation>
    </message>
    <message>
        <source>Looking for media files: %1 found</source>
        <translation>Mediendateien werden gesucht: %1 gefunden</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Exit Program</source>
        <translation>Programm beenden</translation>
    </message>
    <message>
        <source>Randomize Music List</source>
        <translation>Musikliste mischen</translation>
    </message>
    <message>
        <source>UnSelect All Files</source>
        <translation>Auswahl aller Dateien aufheben</translation>
    </message>
    <message>
        <source>Select All Files</source>
        <translation>Alle Dateien auswählen</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>Datei speichern</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>Datei öffnen</translation>
    </message>
    <message>
        <source>Clear List</source>
        <translation>Liste leeren</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Minimieren</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>Locked Controls</source>
        <translation>Bedienelemente fixiert</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>Laufwerk</translation>
    </message>
    <message>
        <source>File Type</source>
        <translation>Dateityp</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>Playlist</source>
        <translation>Wiedergabeliste</translation>
    </message>
    <message>
        <source>Do you wish to save changes before exiting</source>
        <translation>Möchten Sie die Änderungen vor dem Beenden speichern?</translation>
    </message>
    <message>
        <source>Copy Playlist and Files to Folder</source>
        <translation>Wiedergabeliste und Dateien in einen Ordner kopieren</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>Remove Duplicates</source>
        <translation>Doppelte entfernen</translation>
    </message>
    <message>
        <source>Remove Missing Files</source>
        <translation>Fehlende Dateien entfernen</translation>
    </message>
    <message>
        <source>Sort by Name</source>
        <translation>Nach Namen sortieren</translation>
    </message>
    <message>
        <source>Sort by Path</source>
        <translation>Nach Pfad sortieren</translation>
    </message>
    <message>
        <source>Reverse</source>
        <translation>Umkehren</translation>
    </message>
    <message>
        <source>Open Containing Folder</source>
        <translation>Enthaltenden Ordner öffnen</translation>
    </message>
    <message>
        <source>Save As...</source>
        <translation>Speichern unter...</translation>
    </message>
    <message>
        <source>Copy Playlist and Files to Folder...</source>
        <translation>Wiedergabeliste und Dateien in einen Ordner kopieren...</translation>
    </message>
    <message>
        <source>The folder %1 does not exist</source>
        <translation>Der Ordner %1 existiert nicht</translation>
    </message>
    <message>
        <source>No program could open the folder %1</source>
        <translation>Kein Programm konnte den Ordner %1 öffnen</translation>
    </message>
    <message>
        <source>These files already exist in the folder:
%1

Overwrite them? (No keeps them and gives the copies numbered names.)</source>
        <translation>Diese Dateien gibt es im Ordner schon:
%1

Überschreiben? („Nein“ behält sie und gibt den Kopien nummerierte Namen.)</translation>
    </message>
    <message>
        <source>Not enough free space in %1: the files need %2, %3 is free</source>
        <translation>Nicht genug freier Platz in %1: Die Dateien brauchen %2, frei sind %3</translation>
    </message>
    <message>
        <source>Copying files to %1</source>
        <translation>Dateien werden nach %1 kopiert</translation>
    </message>
    <message>
        <source>Copying was cancelled: %1 of %2 files were copied and are kept; the playlist was not written.</source>
        <translation>Das Kopieren wurde abgebrochen: %1 von %2 Dateien wurden kopiert und bleiben erhalten; die Wiedergabeliste wurde nicht geschrieben.</translation>
    </message>
    <message>
        <source>These files were not copied:
</source>
        <translation>Diese Dateien wurden nicht kopiert:
</translation>
    </message>
    <message>
        <source>The playlist %1 could not be written: %2</source>
        <translation>Die Wiedergabeliste %1 konnte nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>List index out of bounds (%1)</source>
        <translation>Listenindex außerhalb des gültigen Bereichs (%1)</translation>
    </message>
    <message>
        <source>Do you wish to save current list</source>
        <translation>Möchten Sie die aktuelle Liste speichern?</translation>
    </message>
    <message>
        <source>File Already Exists! Overwrite?</source>
        <translation>Die Datei existiert bereits! Überschreiben?</translation>
    </message>
    <message>
        <source>Error Creating File!
%1: %2</source>
        <translation>Fehler beim Erstellen der Datei!
%1: %2</translation>
    </message>
</context>
<context>
    <name>asx</name>
    <message>
        <source>its name holds a double quote</source>
        <translation>sein Name enthält ein doppeltes Anführungszeichen</translation>
    </message>
    <message>
        <source>its name holds a line break</source>
        <translation>sein Name enthält einen Zeilenumbruch</translation>
    </message>
    <message>
        <source>its name holds a carriage return</source>
        <translation>sein Name enthält einen Wagenrücklauf</translation>
    </message>
    <message>
        <source>its name holds the end-of-file character (byte 26)</source>
        <translation>sein Name enthält das Dateiende-Zeichen (Byte 26)</translation>
    </message>
    <message>
        <source>its name holds &quot;&lt;ref href=&quot;</source>
        <translation>sein Name enthält &quot;&lt;ref href=&quot;</translation>
    </message>
    <message>
        <source>its name is longer than a playlist line can hold</source>
        <translation>sein Name ist länger, als eine Zeile der Wiedergabeliste fassen kann</translation>
    </message>
</context>
<context>
    <name>cleanup</name>
    <message>
        <source>Cancelled</source>
        <translation>Abgebrochen</translation>
    </message>
</context>
<context>
    <name>commandfiles</name>
    <message>
        <source>and %1 more</source>
        <translation>und %1 weitere</translation>
    </message>
    <message>
        <source>the folder cannot be read</source>
        <translation>der Ordner kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>not a file or a folder</source>
        <translation>weder eine Datei noch ein Ordner</translation>
    </message>
    <message>
        <source>not a playlist Velloren can read</source>
        <translation>keine Wiedergabeliste, die Velloren lesen kann</translation>
    </message>
    <message>
        <source>only one playlist is opened at a time</source>
        <translation>es wird immer nur eine Wiedergabeliste geöffnet</translation>
    </message>
    <message>
        <source>These could not be opened or added to the playlist:
</source>
        <translation>Diese konnten nicht geöffnet oder zur Wiedergabeliste hinzugefügt werden:
</translation>
    </message>
</context>
<context>
    <name>entrytotals</name>
    <message>
        <source>length unknown</source>
        <translation>Länge unbekannt</translation>
    </message>
    <message>
        <source>+ %1 unknown</source>
        <translation>+ %1 unbekannt</translation>
    </message>
    <message>
        <source>1 entry</source>
        <translation>1 Eintrag</translation>
    </message>
    <message>
        <source>%1 entries</source>
        <translation>%1 Einträge</translation>
    </message>
    <message>
        <source>%1 selected</source>
        <translation>%1 ausgewählt</translation>
    </message>
</context>
<context>
    <name>errortext</name>
    <message>
        <source>no such file or folder</source>
        <translation>Datei oder Ordner nicht vorhanden</translation>
    </message>
    <message>
        <source>a part of the path is not a folder</source>
        <translation>ein Teil des Pfads ist kein Ordner</translation>
    </message>
    <message>
        <source>permission denied: a folder on the way cannot be looked into</source>
        <translation>Zugriff verweigert: ein Ordner auf dem Weg kann nicht durchsucht werden</translation>
    </message>
    <message>
        <source>the name is longer than the system allows</source>
        <translation>der Name ist länger, als das System erlaubt</translation>
    </message>
    <message>
        <source>too many symbolic links on the way</source>
        <translation>zu viele symbolische Verknüpfungen auf dem Weg</translation>
    </message>
</context>
<context>
    <name>filter</name>
    <message>
        <source>Media Files (All Types)</source>
        <translation>Mediendateien (alle Typen)</translation>
    </message>
    <message>
        <source>All Movie Files (All Types)</source>
        <translation>Alle Videodateien (alle Typen)</translation>
    </message>
    <message>
        <source>All Audio Files (All Types)</source>
        <translation>Alle Audiodateien (alle Typen)</translation>
    </message>
    <message>
        <source>Wave Audio Files (*.wav, *.snd, *.au, *.aif, *.aifc, *.aiff)</source>
        <translation>Wave-Audiodateien (*.wav, *.snd, *.au, *.aif, *.aifc, *.aiff)</translation>
    </message>
    <message>
        <source>Midi File (*.mid, *.rmi)</source>
        <translation>MIDI-Datei (*.mid, *.rmi)</translation>
    </message>
    <message>
        <source>Mp3 (*.mp3, *.m3u)</source>
        <translation>MP3 (*.mp3, *.m3u)</translation>
    </message>
    <message>
        <source>Microsoft Stream Media File (*.asf)</source>
        <translation>Microsoft-Streaming-Mediendatei (*.asf)</translation>
    </message>
    <message>
        <source>Mpeg File (*.mlv, *.mp2, *.mpa, *.mpe, *.mpg, *.mpeg)</source>
        <translation>MPEG-Datei (*.mlv, *.mp2, *.mpa, *.mpe, *.mpg, *.mpeg)</translation>
    </message>
    <message>
        <source>Quicktime (*.mov, *.qt)</source>
        <translation>QuickTime (*.mov, *.qt)</translation>
    </message>
    <message>
        <source>Real Media (*.ra, *.rm, *.ram, *.rmm)</source>
        <translation>RealMedia (*.ra, *.rm, *.ram, *.rmm)</translation>
    </message>
    <message>
        <source>Audio Video (*.avi)</source>
        <translation>Audio-Video (*.avi)</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>Alle Dateien (*.*)</translation>
    </message>
    <message>
        <source>All Playlists</source>
        <translation>Alle Wiedergabelisten</translation>
    </message>
    <message>
        <source>Media Play List (*.asx)</source>
        <translation>Medien-Wiedergabeliste (*.asx)</translation>
    </message>
    <message>
        <source>Text File (*.txt)</source>
        <translation>Textdatei (*.txt)</translation>
    </message>
    <message>
        <source>M3U8 Playlist (*.m3u8)</source>
        <translation>M3U8-Wiedergabeliste (*.m3u8)</translation>
    </message>
    <message>
        <source>XSPF Playlist (*.xspf)</source>
        <translation>XSPF-Wiedergabeliste (*.xspf)</translation>
    </message>
    <message>
        <source>PLS Playlist (*.pls)</source>
        <translation>PLS-Wiedergabeliste (*.pls)</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>DISPLAY is not set</source>
        <translation>DISPLAY ist nicht gesetzt</translation>
    </message>
    <message>
        <source>cannot connect to DISPLAY &quot;%1&quot;</source>
        <translation>keine Verbindung zu DISPLAY „%1“ möglich</translation>
    </message>
    <message>
        <source>needs an X11 display (an X server, or XWayland in a Wayland session), but %1.</source>
        <translation>braucht eine X11-Anzeige (einen X-Server oder XWayland in einer Wayland-Sitzung), aber %1.</translation>
    </message>
    <message>
        <source>Try &apos;velloren --help&apos;.</source>
        <translation>Siehe „velloren --help“.</translation>
    </message>
    <message>
        <source>later starts open a new window: %1</source>
        <translation>spätere Starts öffnen ein neues Fenster: %1</translation>
    </message>
    <message>
        <source>the main window could not be shaped; the program ends.</source>
        <translation>das Hauptfenster konnte nicht geformt werden; das Programm endet.</translation>
    </message>
</context>
<context>
    <name>playlistfile</name>
    <message>
        <source>it is a folder, not a file</source>
        <translation>es ist ein Ordner, keine Datei</translation>
    </message>
    <message>
        <source>it is a named pipe, not a file</source>
        <translation>es ist eine benannte Pipe, keine Datei</translation>
    </message>
    <message>
        <source>it is a device, not a file</source>
        <translation>es ist ein Gerät, keine Datei</translation>
    </message>
    <message>
        <source>it is a socket, not a file</source>
        <translation>es ist ein Socket, keine Datei</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>es ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>it could not be read to its end (%1)</source>
        <translation>sie ließ sich nicht bis zum Ende lesen (%1)</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>es ist ein Ordner</translation>
    </message>
</context>
<context>
    <name>playlistopen</name>
    <message>
        <source>%1 cannot be opened: %2.</source>
        <translation>%1 kann nicht geöffnet werden: %2.</translation>
    </message>
    <message>
        <source>%1 is not a playlist Velloren can read</source>
        <translation>%1 ist keine Wiedergabeliste, die Velloren lesen kann</translation>
    </message>
    <message>
        <source>1 line was left out of %1: it is longer than %2 bytes, more than any file name or address.</source>
        <translation>1 Zeile von %1 wurde ausgelassen: Sie ist länger als %2 Bytes, länger als jeder Dateiname und jede Adresse.</translation>
    </message>
    <message>
        <source>%1 lines were left out of %2: each is longer than %3 bytes, more than any file name or address.</source>
        <translation>%1 Zeilen von %2 wurden ausgelassen: Jede ist länger als %3 Bytes, länger als jeder Dateiname und jede Adresse.</translation>
    </message>
</context>
<context>
    <name>regions</name>
    <message>
        <source>Cannot create the window region</source>
        <translation>Die Fensterregion kann nicht erstellt werden</translation>
    </message>
</context>
<context>
    <name>streamurl</name>
    <message>
        <source>the line is empty</source>
        <translation>die Zeile ist leer</translation>
    </message>
    <message>
        <source>it holds a tab or another control character</source>
        <translation>sie enthält einen Tabulator oder ein anderes Steuerzeichen</translation>
    </message>
    <message>
        <source>it is not a URL: a URL starts with its scheme, such as &quot;http://&quot;</source>
        <translation>das ist keine URL: eine URL beginnt mit ihrem Schema, etwa „http://“</translation>
    </message>
    <message>
        <source>it is a Windows path, not a URL</source>
        <translation>das ist ein Windows-Pfad, keine URL</translation>
    </message>
    <message>
        <source>the file URL names no file of this computer</source>
        <translation>die Datei-URL nennt keine Datei dieses Computers</translation>
    </message>
    <message>
        <source>&quot;%1:&quot; is not a scheme a player streams</source>
        <translation>„%1:“ ist kein Schema, das ein Player streamt</translation>
    </message>
    <message>
        <source>&quot;//&quot; and a server name must follow &quot;%1:&quot;</source>
        <translation>auf „%1:“ müssen „//“ und ein Servername folgen</translation>
    </message>
    <message>
        <source>it names no server</source>
        <translation>sie nennt keinen Server</translation>
    </message>
    <message>
        <source>it is not a valid URL (%1)</source>
        <translation>das ist keine gültige URL (%1)</translation>
    </message>
</context>
<context>
    <name>transport</name>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Wiedergabe</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
</context>
<context>
    <name>urilist</name>
    <message>
        <source>: not a file of this computer or a URL</source>
        <translation>: keine Datei dieses Computers und keine URL</translation>
    </message>
</context>
</TS>
