<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>CommandLine</name>
    <message>
        <source>Makes playlists of media files. A playlist file (.asx, .wax, .wvx, .m3u, .m3u8, .pls, .xspf, .wpl) is opened; other files are added to the playlist, and so are the media files of folders and their subfolders; URLs of streams (http, https, rtsp, rtmp, mms, ftp, smb...) are added as they are. When Velloren runs already, the files go to it.</source>
        <translation>Crée des listes de lecture de fichiers multimédias. Un fichier de liste de lecture (.asx, .wax, .wvx, .m3u, .m3u8, .pls, .xspf, .wpl) est ouvert ; les autres fichiers sont ajoutés à la liste de lecture, de même que les fichiers multimédias des dossiers et de leurs sous-dossiers ; les URL de flux (http, https, rtsp, rtmp, mms, ftp, smb...) sont ajoutées telles quelles. Si Velloren tourne déjà, les fichiers lui sont transmis.</translation>
    </message>
    <message>
        <source>Playlist to open, media files, folders or URLs to add.</source>
        <translation>Liste de lecture à ouvrir, fichiers multimédias, dossiers ou URL à ajouter.</translation>
    </message>
    <message>
        <source>[FILE...]</source>
        <translation>[FICHIER...]</translation>
    </message>
</context>
<context>
    <name>PlaylistFind</name>
    <message>
        <source>No matches</source>
        <translation>Aucun résultat</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 sur %2</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Oui</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Non</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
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
        <translation>Système</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Dossier personnel</translation>
    </message>
</context>
<context>
    <name>TFindBox</name>
    <message>
        <source>Find:</source>
        <translation>Rechercher :</translation>
    </message>
    <message>
        <source>Find in the playlist</source>
        <translation>Rechercher dans la liste de lecture</translation>
    </message>
</context>
<context>
    <name>TMediaPlayer</name>
    <message>
        <source>No MCI device open</source>
        <translation>Aucun périphérique MCI ouvert</translation>
    </message>
</context>
<context>
    <name>TMpvSession</name>
    <message>
        <source>Unknown error code</source>
        <translation>Code d’erreur inconnu</translation>
    </message>
    <message>
        <source>The media engine (%1) is not installed</source>
        <translation>Le moteur de lecture (%1) n’est pas installé</translation>
    </message>
    <message>
        <source>The media engine could not be started: %1</source>
        <translation>Le moteur de lecture n’a pas pu être démarré : %1</translation>
    </message>
    <message>
        <source>no answer in %1 s</source>
        <translation>pas de réponse en %1 s</translation>
    </message>
    <message>
        <source>The media engine stopped answering (%1)</source>
        <translation>Le moteur de lecture ne répond plus (%1)</translation>
    </message>
    <message>
        <source>The media engine crashed (%1)</source>
        <translation>Le moteur de lecture a planté (%1)</translation>
    </message>
    <message>
        <source>The media engine ended unexpectedly (exit code %1)</source>
        <translation>Le moteur de lecture s’est arrêté de façon inattendue (code de sortie %1)</translation>
    </message>
    <message>
        <source>its connection broke</source>
        <translation>sa connexion a été coupée</translation>
    </message>
    <message>
        <source>event queue full</source>
        <translation>file d’événements pleine</translation>
    </message>
    <message>
        <source>memory allocation failed</source>
        <translation>échec de l’allocation de mémoire</translation>
    </message>
    <message>
        <source>core not uninitialized</source>
        <translation>cœur non initialisé</translation>
    </message>
    <message>
        <source>invalid parameter</source>
        <translation>paramètre non valide</translation>
    </message>
    <message>
        <source>option not found</source>
        <translation>option introuvable</translation>
    </message>
    <message>
        <source>unsupported format for accessing option</source>
        <translation>format non pris en charge pour accéder à l’option</translation>
    </message>
    <message>
        <source>error setting option</source>
        <translation>erreur lors du réglage de l’option</translation>
    </message>
    <message>
        <source>property not found</source>
        <translation>propriété introuvable</translation>
    </message>
    <message>
        <source>unsupported format for accessing property</source>
        <translation>format non pris en charge pour accéder à la propriété</translation>
    </message>
    <message>
        <source>property unavailable</source>
        <translation>propriété indisponible</translation>
    </message>
    <message>
        <source>error accessing property</source>
        <translation>erreur d’accès à la propriété</translation>
    </message>
    <message>
        <source>error running command</source>
        <translation>erreur lors de l’exécution de la commande</translation>
    </message>
    <message>
        <source>loading failed</source>
        <translation>échec du chargement</translation>
    </message>
    <message>
        <source>audio output initialization failed</source>
        <translation>échec de l’initialisation de la sortie audio</translation>
    </message>
    <message>
        <source>video output initialization failed</source>
        <translation>échec de l’initialisation de la sortie vidéo</translation>
    </message>
    <message>
        <source>no audio or video data played</source>
        <translation>aucune donnée audio ou vidéo lue</translation>
    </message>
    <message>
        <source>unrecognized file format</source>
        <translation>format de fichier non reconnu</translation>
    </message>
    <message>
        <source>not supported</source>
        <translation>non pris en charge</translation>
    </message>
    <message>
        <source>operation not implemented</source>
        <translation>opération non implémentée</translation>
    </message>
    <message>
        <source>something happened</source>
        <translation>une erreur s’est produite</translation>
    </message>
</context>
<context>
    <name>TSingleInstance</name>
    <message>
        <source>cannot make %1: %2</source>
        <translation>impossible de créer %1 : %2</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>impossible de lire %1 : %2</translation>
    </message>
    <message>
        <source>%1 is not a folder</source>
        <translation>%1 n’est pas un dossier</translation>
    </message>
    <message>
        <source>%1 belongs to another user</source>
        <translation>%1 appartient à un autre utilisateur</translation>
    </message>
    <message>
        <source>%1 is open to other users</source>
        <translation>%1 est ouvert aux autres utilisateurs</translation>
    </message>
    <message>
        <source>another start holds %1</source>
        <translation>un autre démarrage tient %1</translation>
    </message>
    <message>
        <source>the running instance does not answer at %1: %2</source>
        <translation>l’instance en cours ne répond pas à %1 : %2</translation>
    </message>
    <message>
        <source>%1 is not a socket of this user</source>
        <translation>%1 n’est pas une socket de cet utilisateur</translation>
    </message>
    <message>
        <source>cannot listen at %1: %2</source>
        <translation>impossible d’écouter à %1 : %2</translation>
    </message>
</context>
<context>
    <name>TfrmAbout</name>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
</context>
<context>
    <name>TfrmVelloren</name>
    <message>
        <source>Reading the lengths and titles of the media files</source>
        <translation>Lecture des durées et des titres des fichiers multimédias</translation>
    </message>
    <message>
        <source>Launch Media Player</source>
        <translation>Lancer le lecteur multimédia</translation>
    </message>
    <message>
        <source>No media player is set up for ASX playlists on this desktop.</source>
        <translation>Aucun lecteur multimédia n’est configuré pour les listes de lecture ASX sur ce bureau.</translation>
    </message>
    <message>
        <source>Unable to RUN Program</source>
        <translation>Impossible de lancer le programme</translation>
    </message>
    <message>
        <source>Title:</source>
        <translation>Titre :</translation>
    </message>
    <message>
        <source>Artist:</source>
        <translation>Artiste :</translation>
    </message>
    <message>
        <source>Album:</source>
        <translation>Album :</translation>
    </message>
    <message>
        <source>Duration:</source>
        <translation>Durée :</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>Taille :</translation>
    </message>
    <message>
        <source>Format:</source>
        <translation>Format :</translation>
    </message>
    <message>
        <source>Add URL...</source>
        <translation>Ajouter une URL...</translation>
    </message>
    <message>
        <source>Sort by Title</source>
        <translation>Trier par titre</translation>
    </message>
    <message>
        <source>Sort by Artist</source>
        <translation>Trier par artiste</translation>
    </message>
    <message>
        <source>Sort by Album</source>
        <translation>Trier par album</translation>
    </message>
    <message>
        <source>Sort by Duration</source>
        <translation>Trier par durée</translation>
    </message>
    <message>
        <source>Show Titles</source>
        <translation>Afficher les titres</translation>
    </message>
    <message>
        <source>Add URL</source>
        <translation>Ajouter une URL</translation>
    </message>
    <message>
        <source>URLs of streams or network files, one a line (http, https, rtsp, rtmp, mms, ftp, smb...):</source>
        <translation>URL de flux ou de fichiers réseau, une par ligne (http, https, rtsp, rtmp, mms, ftp, smb...) :</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>This line was not added:</source>
        <translation>Cette ligne n’a pas été ajoutée :</translation>
    </message>
    <message>
        <source>These lines were not added:</source>
        <translation>Ces lignes n’ont pas été ajoutées :</translation>
    </message>
    <message>
        <source>not a playlist Velloren can read</source>
        <translation>pas une liste de lecture que Velloren sait lire</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Opening %1
%2 of %3 MB read</source>
        <translation>Ouverture de %1
%2 Mo lus sur %3</translation>
    </message>
    <message>
        <source>1 file</source>
        <translation>1 fichier</translation>
    </message>
    <message>
        <source>%1 files</source>
        <translation>%1 fichiers</translation>
    </message>
    <message>
        <source>Copied %1 and the playlist %2 to %3.</source>
        <translation>%1 et la liste de lecture %2 ont été copiés dans %3.</translation>
    </message>
    <message>
        <source>Find Missing Files...</source>
        <translation>Rechercher les fichiers manquants...</translation>
    </message>
    <message>
        <source>Replace Folder...</source>
        <translation>Remplacer le dossier...</translation>
    </message>
    <message>
        <source>... and %1 more</source>
        <translation>... et %1 de plus</translation>
    </message>
    <message>
        <source>Find Missing Files</source>
        <translation>Rechercher les fichiers manquants</translation>
    </message>
    <message>
        <source>Replace Folder</source>
        <translation>Remplacer le dossier</translation>
    </message>
    <message>
        <source>Looking for the missing files in %1</source>
        <translation>Recherche des fichiers manquants dans %1</translation>
    </message>
    <message>
        <source>Looking for the missing files in %1: %2 files listed</source>
        <translation>Recherche des fichiers manquants dans %1 : %2 fichiers listés</translation>
    </message>
    <message>
        <source>No entry&apos;s file is missing.</source>
        <translation>Aucun fichier d&apos;entrée ne manque.</translation>
    </message>
    <message>
        <source>The folder %1 cannot be read: %2</source>
        <translation>Impossible de lire le dossier %1 : %2</translation>
    </message>
    <message>
        <source>Found %1 of %2 missing files</source>
        <translation>%1 fichiers manquants sur %2 trouvés</translation>
    </message>
    <message>
        <source>Not found:</source>
        <translation>Introuvables :</translation>
    </message>
    <message>
        <source>Ambiguous (more than one file fits equally well):</source>
        <translation>Ambigus (plusieurs fichiers conviennent aussi bien) :</translation>
    </message>
    <message>
        <source>These folders could not be read:</source>
        <translation>Ces dossiers n&apos;ont pas pu être lus :</translation>
    </message>
    <message>
        <source>The playlist changed while the files were looked for, so it was left as it is</source>
        <translation>La liste de lecture a changé pendant la recherche ; elle a été laissée telle quelle</translation>
    </message>
    <message>
        <source>Replace this folder in the entries&apos; paths:</source>
        <translation>Remplacer ce dossier dans les chemins des entrées :</translation>
    </message>
    <message>
        <source>Folder that replaces %1</source>
        <translation>Dossier qui remplace %1</translation>
    </message>
    <message>
        <source>No entry lies in the folder %1.</source>
        <translation>Aucune entrée ne se trouve dans le dossier %1.</translation>
    </message>
    <message>
        <source>Changed %1 of %2 entries; %3 of them now exist.</source>
        <translation>%1 entrées sur %2 modifiées ; %3 d&apos;entre elles existent maintenant.</translation>
    </message>
    <message>
        <source>A playlist file cannot hold these names, so they were not added:
%1</source>
        <translation>Un fichier de liste de lecture ne peut pas contenir ces noms ; ils n’ont donc pas été ajoutés :
%1</translation>
    </message>
    <message>
        <source>Looking for media files</source>
        <translation>Recherche des fichiers multimédias</translation>
    </message>
    <message>
        <source>Looking for media files: %1 found</source>
        <translation>Recherche des fichiers multimédias : %1 trouvés</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Exit Program</source>
        <translation>Quitter le programme</translation>
    </message>
    <message>
        <source>Randomize Music List</source>
        <translation>Mélanger la liste de musique</translation>
    </message>
    <message>
        <source>UnSelect All Files</source>
        <translation>Désélectionner tous les fichiers</translation>
    </message>
    <message>
        <source>Select All Files</source>
        <translation>Sélectionner tous les fichiers</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>Enregistrer le fichier</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>Ouvrir un fichier</translation>
    </message>
    <message>
        <source>Clear List</source>
        <translation>Vider la liste</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Réduire</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restaurer</translation>
    </message>
    <message>
        <source>Locked Controls</source>
        <translation>Commandes verrouillées</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>Lecteur</translation>
    </message>
    <message>
        <source>File Type</source>
        <translation>Type de fichier</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Dossiers</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Fichiers</translation>
    </message>
    <message>
        <source>Playlist</source>
        <translation>Liste de lecture</translation>
    </message>
    <message>
        <source>Do you wish to save changes before exiting</source>
        <translation>Voulez-vous enregistrer les modifications avant de quitter ?</translation>
    </message>
    <message>
        <source>Copy Playlist and Files to Folder</source>
        <translation>Copier la liste de lecture et les fichiers dans un dossier</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 Mo</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rétablir</translation>
    </message>
    <message>
        <source>Remove Duplicates</source>
        <translation>Supprimer les doublons</translation>
    </message>
    <message>
        <source>Remove Missing Files</source>
        <translation>Supprimer les fichiers manquants</translation>
    </message>
    <message>
        <source>Sort by Name</source>
        <translation>Trier par nom</translation>
    </message>
    <message>
        <source>Sort by Path</source>
        <translation>Trier par chemin</translation>
    </message>
    <message>
        <source>Reverse</source>
        <translation>Inverser</translation>
    </message>
    <message>
        <source>Open Containing Folder</source>
        <translation>Ouvrir le dossier contenant</translation>
    </message>
    <message>
        <source>Save As...</source>
        <translation>Enregistrer sous...</translation>
    </message>
    <message>
        <source>Copy Playlist and Files to Folder...</source>
        <translation>Copier la liste de lecture et les fichiers dans un dossier...</translation>
    </message>
    <message>
        <source>The folder %1 does not exist</source>
        <translation>Le dossier %1 n’existe pas</translation>
    </message>
    <message>
        <source>No program could open the folder %1</source>
        <translation>Aucun programme n’a pu ouvrir le dossier %1</translation>
    </message>
    <message>
        <source>These files already exist in the folder:
%1

Overwrite them? (No keeps them and gives the copies numbered names.)</source>
        <translation>Ces fichiers existent déjà dans le dossier :
%1

Les remplacer ? (« Non » les garde et donne des noms numérotés aux copies.)</translation>
    </message>
    <message>
        <source>Not enough free space in %1: the files need %2, %3 is free</source>
        <translation>Pas assez d’espace libre dans %1 : les fichiers demandent %2, il reste %3</translation>
    </message>
    <message>
        <source>Copying files to %1</source>
        <translation>Copie des fichiers dans %1</translation>
    </message>
    <message>
        <source>Copying was cancelled: %1 of %2 files were copied and are kept; the playlist was not written.</source>
        <translation>La copie a été annulée : %1 fichiers sur %2 ont été copiés et sont conservés ; la liste de lecture n’a pas été écrite.</translation>
    </message>
    <message>
        <source>These files were not copied:
</source>
        <translation>Ces fichiers n’ont pas été copiés :
</translation>
    </message>
    <message>
        <source>The playlist %1 could not be written: %2</source>
        <translation>La liste de lecture %1 n’a pas pu être écrite : %2</translation>
    </message>
    <message>
        <source>List index out of bounds (%1)</source>
        <translation>Indice de liste hors limites (%1)</translation>
    </message>
    <message>
        <source>Do you wish to save current list</source>
        <translation>Voulez-vous enregistrer la liste actuelle ?</translation>
    </message>
    <message>
        <source>File Already Exists! Overwrite?</source>
        <translation>Le fichier existe déjà ! Le remplacer ?</translation>
    </message>
    <message>
        <source>Error Creating File!
%1: %2</source>
        <translation>Erreur lors de la création du fichier !
%1 : %2</translation>
    </message>
</context>
<context>
    <name>asx</name>
    <message>
        <source>its name holds a double quote</source>
        <translation>son nom contient un guillemet double</translation>
    </message>
    <message>
        <source>its name holds a line break</source>
        <translation>son nom contient un saut de ligne</translation>
    </message>
    <message>
        <source>its name holds a carriage return</source>
        <translation>son nom contient un retour chariot</translation>
    </message>
    <message>
        <source>its name holds the end-of-file character (byte 26)</source>
        <translation>son nom contient le caractère de fin de fichier (octet 26)</translation>
    </message>
    <message>
        <source>its name holds &quot;&lt;ref href=&quot;</source>
        <translation>son nom contient &quot;&lt;ref href=&quot;</translation>
    </message>
    <message>
        <source>its name is longer than a playlist line can hold</source>
        <translation>son nom est plus long qu’une ligne de liste de lecture ne peut contenir</translation>
    </message>
</context>
<context>
    <name>cleanup</name>
    <message>
        <source>Cancelled</source>
        <translation>Annulé</translation>
    </message>
</context>
<context>
    <name>commandfiles</name>
    <message>
        <source>and %1 more</source>
        <translation>et %1 de plus</translation>
    </message>
    <message>
        <source>the folder cannot be read</source>
        <translation>le dossier ne peut pas être lu</translation>
    </message>
    <message>
        <source>not a file or a folder</source>
        <translation>ni un fichier ni un dossier</translation>
    </message>
    <message>
        <source>not a playlist Velloren can read</source>
        <translation>pas une liste de lecture que Velloren sait lire</translation>
    </message>
    <message>
        <source>only one playlist is opened at a time</source>
        <translation>une seule liste de lecture est ouverte à la fois</translation>
    </message>
    <message>
        <source>These could not be opened or added to the playlist:
</source>
        <translation>Ceux-ci n’ont pas pu être ouverts ni ajoutés à la liste de lecture :
</translation>
    </message>
</context>
<context>
    <name>entrytotals</name>
    <message>
        <source>length unknown</source>
        <translation>durée inconnue</translation>
    </message>
    <message>
        <source>+ %1 unknown</source>
        <translation>+ %1 inconnues</translation>
    </message>
    <message>
        <source>1 entry</source>
        <translation>1 entrée</translation>
    </message>
    <message>
        <source>%1 entries</source>
        <translation>%1 entrées</translation>
    </message>
    <message>
        <source>%1 selected</source>
        <translation>%1 sélectionnées</translation>
    </message>
</context>
<context>
    <name>errortext</name>
    <message>
        <source>no such file or folder</source>
        <translation>fichier ou dossier inexistant</translation>
    </message>
    <message>
        <source>a part of the path is not a folder</source>
        <translation>une partie du chemin n’est pas un dossier</translation>
    </message>
    <message>
        <source>permission denied: a folder on the way cannot be looked into</source>
        <translation>permission refusée : un dossier du chemin ne peut pas être parcouru</translation>
    </message>
    <message>
        <source>the name is longer than the system allows</source>
        <translation>le nom est plus long que ce que le système permet</translation>
    </message>
    <message>
        <source>too many symbolic links on the way</source>
        <translation>trop de liens symboliques sur le chemin</translation>
    </message>
</context>
<context>
    <name>filter</name>
    <message>
        <source>Media Files (All Types)</source>
        <translation>Fichiers multimédias (tous types)</translation>
    </message>
    <message>
        <source>All Movie Files (All Types)</source>
        <translation>Tous les fichiers vidéo (tous types)</translation>
    </message>
    <message>
        <source>All Audio Files (All Types)</source>
        <translation>Tous les fichiers audio (tous types)</translation>
    </message>
    <message>
        <source>Wave Audio Files (*.wav, *.snd, *.au, *.aif, *.aifc, *.aiff)</source>
        <translation>Fichiers audio Wave (*.wav, *.snd, *.au, *.aif, *.aifc, *.aiff)</translation>
    </message>
    <message>
        <source>Midi File (*.mid, *.rmi)</source>
        <translation>Fichier MIDI (*.mid, *.rmi)</translation>
    </message>
    <message>
        <source>Mp3 (*.mp3, *.m3u)</source>
        <translation>MP3 (*.mp3, *.m3u)</translation>
    </message>
    <message>
        <source>Microsoft Stream Media File (*.asf)</source>
        <translation>Fichier multimédia de diffusion Microsoft (*.asf)</translation>
    </message>
    <message>
        <source>Mpeg File (*.mlv, *.mp2, *.mpa, *.mpe, *.mpg, *.mpeg)</source>
        <translation>Fichier MPEG (*.mlv, *.mp2, *.mpa, *.mpe, *.mpg, *.mpeg)</translation>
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
        <translation>Audio-vidéo (*.avi)</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>Tous les fichiers (*.*)</translation>
    </message>
    <message>
        <source>All Playlists</source>
        <translation>Toutes les listes de lecture</translation>
    </message>
    <message>
        <source>Media Play List (*.asx)</source>
        <translation>Liste de lecture multimédia (*.asx)</translation>
    </message>
    <message>
        <source>Text File (*.txt)</source>
        <translation>Fichier texte (*.txt)</translation>
    </message>
    <message>
        <source>M3U8 Playlist (*.m3u8)</source>
        <translation>Liste de lecture M3U8 (*.m3u8)</translation>
    </message>
    <message>
        <source>XSPF Playlist (*.xspf)</source>
        <translation>Liste de lecture XSPF (*.xspf)</translation>
    </message>
    <message>
        <source>PLS Playlist (*.pls)</source>
        <translation>Liste de lecture PLS (*.pls)</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>DISPLAY is not set</source>
        <translation>DISPLAY n’est pas défini</translation>
    </message>
    <message>
        <source>cannot connect to DISPLAY &quot;%1&quot;</source>
        <translation>impossible de se connecter à DISPLAY « %1 »</translation>
    </message>
    <message>
        <source>needs an X11 display (an X server, or XWayland in a Wayland session), but %1.</source>
        <translation>a besoin d’un affichage X11 (un serveur X, ou XWayland dans une session Wayland), mais %1.</translation>
    </message>
    <message>
        <source>Try &apos;velloren --help&apos;.</source>
        <translation>Essayez « velloren --help ».</translation>
    </message>
    <message>
        <source>later starts open a new window: %1</source>
        <translation>les lancements suivants ouvriront une nouvelle fenêtre : %1</translation>
    </message>
    <message>
        <source>the main window could not be shaped; the program ends.</source>
        <translation>la fenêtre principale n’a pas pu être mise en forme ; le programme se termine.</translation>
    </message>
</context>
<context>
    <name>playlistfile</name>
    <message>
        <source>it is a folder, not a file</source>
        <translation>c’est un dossier, pas un fichier</translation>
    </message>
    <message>
        <source>it is a named pipe, not a file</source>
        <translation>c’est un tube nommé, pas un fichier</translation>
    </message>
    <message>
        <source>it is a device, not a file</source>
        <translation>c’est un périphérique, pas un fichier</translation>
    </message>
    <message>
        <source>it is a socket, not a file</source>
        <translation>c’est un socket, pas un fichier</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>ce n’est pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>it could not be read to its end (%1)</source>
        <translation>il n’a pas pu être lu jusqu’au bout (%1)</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>c’est un dossier</translation>
    </message>
</context>
<context>
    <name>playlistopen</name>
    <message>
        <source>%1 cannot be opened: %2.</source>
        <translation>Impossible d’ouvrir %1 : %2.</translation>
    </message>
    <message>
        <source>%1 is not a playlist Velloren can read</source>
        <translation>%1 n’est pas une liste de lecture que Velloren sait lire</translation>
    </message>
    <message>
        <source>1 line was left out of %1: it is longer than %2 bytes, more than any file name or address.</source>
        <translation>1 ligne de %1 a été ignorée : elle dépasse %2 octets, plus que tout nom de fichier ou adresse.</translation>
    </message>
    <message>
        <source>%1 lines were left out of %2: each is longer than %3 bytes, more than any file name or address.</source>
        <translation>%1 lignes de %2 ont été ignorées : chacune dépasse %3 octets, plus que tout nom de fichier ou adresse.</translation>
    </message>
</context>
<context>
    <name>regions</name>
    <message>
        <source>Cannot create the window region</source>
        <translation>Impossible de créer la région de la fenêtre</translation>
    </message>
</context>
<context>
    <name>streamurl</name>
    <message>
        <source>the line is empty</source>
        <translation>la ligne est vide</translation>
    </message>
    <message>
        <source>it holds a tab or another control character</source>
        <translation>elle contient une tabulation ou un autre caractère de contrôle</translation>
    </message>
    <message>
        <source>it is not a URL: a URL starts with its scheme, such as &quot;http://&quot;</source>
        <translation>ce n’est pas une URL : une URL commence par son schéma, comme « http:// »</translation>
    </message>
    <message>
        <source>it is a Windows path, not a URL</source>
        <translation>c’est un chemin Windows, pas une URL</translation>
    </message>
    <message>
        <source>the file URL names no file of this computer</source>
        <translation>l’URL de fichier ne désigne aucun fichier de cet ordinateur</translation>
    </message>
    <message>
        <source>&quot;%1:&quot; is not a scheme a player streams</source>
        <translation>« %1: » n’est pas un schéma qu’un lecteur diffuse</translation>
    </message>
    <message>
        <source>&quot;//&quot; and a server name must follow &quot;%1:&quot;</source>
        <translation>« // » et un nom de serveur doivent suivre « %1: »</translation>
    </message>
    <message>
        <source>it names no server</source>
        <translation>elle ne nomme aucun serveur</translation>
    </message>
    <message>
        <source>it is not a valid URL (%1)</source>
        <translation>ce n’est pas une URL valide (%1)</translation>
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
        <translation>Lecture</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêt</translation>
    </message>
</context>
<context>
    <name>urilist</name>
    <message>
        <source>: not a file of this computer or a URL</source>
        <translation> : ni un fichier de cet ordinateur ni une URL</translation>
    </message>
</context>
</TS>
