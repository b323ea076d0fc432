<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>CommandLine</name>
    <message>
        <source>Makes playlists of media files. A playlist file (.asx, .wax, .wvx, .m3u, .m3u8, .pls, .xspf, .wpl) is opened; other files are added to the playlist, and so are the media files of folders and their subfolders; URLs of streams (http, https, rtsp, rtmp, mms, ftp, smb...) are added as they are. When Velloren runs already, the files go to it.</source>
        <translation>Crea listas de reproducción de archivos multimedia. Un archivo de lista de reproducción (.asx, .wax, .wvx, .m3u, .m3u8, .pls, .xspf, .wpl) se abre; los demás archivos se añaden a la lista de reproducción, igual que los archivos multimedia de las carpetas y sus subcarpetas; las URL de emisiones (http, https, rtsp, rtmp, mms, ftp, smb...) se añaden tal cual. Si Velloren ya está en marcha, los archivos van a él.</translation>
    </message>
    <message>
        <source>Playlist to open, media files, folders or URLs to add.</source>
        <translation>Lista de reproducción que abrir, archivos multimedia, carpetas o URL que añadir.</translation>
    </message>
    <message>
        <source>[FILE...]</source>
        <translation>[ARCHIVO...]</translation>
    </message>
</context>
<context>
    <name>PlaylistFind</name>
    <message>
        <source>No matches</source>
        <translation>Sin coincidencias</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 de %2</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Sí</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>TDriveComboBox</name>
    <message>
        <source>System</source>
        <translation>Sistema</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Carpeta personal</translation>
    </message>
</context>
<context>
    <name>TFindBox</name>
    <message>
        <source>Find:</source>
        <translation>Buscar:</translation>
    </message>
    <message>
        <source>Find in the playlist</source>
        <translation>Buscar en la lista de reproducción</translation>
    </message>
</context>
<context>
    <name>TMediaPlayer</name>
    <message>
        <source>No MCI device open</source>
        <translation>No hay ningún dispositivo MCI abierto</translation>
    </message>
</context>
<context>
    <name>TMpvSession</name>
    <message>
        <source>Unknown error code</source>
        <translation>Código de error desconocido</translation>
    </message>
    <message>
        <source>The media engine (%1) is not installed</source>
        <translation>El motor de reproducción (%1) no está instalado</translation>
    </message>
    <message>
        <source>The media engine could not be started: %1</source>
        <translation>No se pudo iniciar el motor de reproducción: %1</translation>
    </message>
    <message>
        <source>no answer in %1 s</source>
        <translation>sin respuesta en %1 s</translation>
    </message>
    <message>
        <source>The media engine stopped answering (%1)</source>
        <translation>El motor de reproducción dejó de responder (%1)</translation>
    </message>
    <message>
        <source>The media engine crashed (%1)</source>
        <translation>El motor de reproducción falló (%1)</translation>
    </message>
    <message>
        <source>The media engine ended unexpectedly (exit code %1)</source>
        <translation>El motor de reproducción terminó inesperadamente (código de salida %1)</translation>
    </message>
    <message>
        <source>its connection broke</source>
        <translation>su conexión se cortó</translation>
    </message>
    <message>
        <source>event queue full</source>
        <translation>cola de eventos llena</translation>
    </message>
    <message>
        <source>memory allocation failed</source>
        <translation>falló la reserva de memoria</translation>
    </message>
    <message>
        <source>core not uninitialized</source>
        <translation>núcleo no inicializado</translation>
    </message>
    <message>
        <source>invalid parameter</source>
        <translation>parámetro no válido</translation>
    </message>
    <message>
        <source>option not found</source>
        <translation>opción no encontrada</translation>
    </message>
    <message>
        <source>unsupported format for accessing option</source>
        <translation>formato no admitido para acceder a la opción</translation>
    </message>
    <message>
        <source>error setting option</source>
        <translation>error al establecer la opción</translation>
    </message>
    <message>
        <source>property not found</source>
        <translation>propiedad no encontrada</translation>
    </message>
    <message>
        <source>unsupported format for accessing property</source>
        <translation>formato no admitido para acceder a la propiedad</translation>
    </message>
    <message>
        <source>property unavailable</source>
        <translation>propiedad no disponible</translation>
    </message>
    <message>
        <source>error accessing property</source>
        <translation>error al acceder a la propiedad</translation>
    </message>
    <message>
        <source>error running command</source>
        <translation>error al ejecutar la orden</translation>
    </message>
    <message>
        <source>loading failed</source>
        <translation>falló la carga</translation>
    </message>
    <message>
        <source>audio output initialization failed</source>
        <translation>falló la inicialización de la salida de audio</translation>
    </message>
    <message>
        <source>video output initialization failed</source>
        <translation>falló la inicialización de la salida de vídeo</translation>
    </message>
    <message>
        <source>no audio or video data played</source>
        <translation>no se reprodujeron datos de audio ni de vídeo</translation>
    </message>
    <message>
        <source>unrecognized file format</source>
        <translation>formato de archivo no reconocido</translation>
    </message>
    <message>
        <source>not supported</source>
        <translation>no admitido</translation>
    </message>
    <message>
        <source>operation not implemented</source>
        <translation>operación no implementada</translation>
    </message>
    <message>
        <source>something happened</source>
        <translation>se produjo un error</translation>
    </message>
</context>
<context>
    <name>TSingleInstance</name>
    <message>
        <source>cannot make %1: %2</source>
        <translation>no se puede crear %1: %2</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>no se puede leer %1: %2</translation>
    </message>
    <message>
        <source>%1 is not a folder</source>
        <translation>%1 no es una carpeta</translation>
    </message>
    <message>
        <source>%1 belongs to another user</source>
        <translation>%1 pertenece a otro usuario</translation>
    </message>
    <message>
        <source>%1 is open to other users</source>
        <translation>%1 está abierto a otros usuarios</translation>
    </message>
    <message>
        <source>another start holds %1</source>
        <translation>otro inicio tiene %1</translation>
    </message>
    <message>
        <source>the running instance does not answer at %1: %2</source>
        <translation>la instancia en ejecución no responde en %1: %2</translation>
    </message>
    <message>
        <source>%1 is not a socket of this user</source>
        <translation>%1 no es un socket de este usuario</translation>
    </message>
    <message>
        <source>cannot listen at %1: %2</source>
        <translation>no se puede escuchar en %1: %2</translation>
    </message>
</context>
<context>
    <name>TfrmAbout</name>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
</context>
<context>
    <name>TfrmVelloren</name>
    <message>
        <source>Reading the lengths and titles of the media files</source>
        <translation>Leyendo las duraciones y los títulos de los archivos multimedia</translation>
    </message>
    <message>
        <source>Launch Media Player</source>
        <translation>Iniciar el reproductor multimedia</translation>
    </message>
    <message>
        <source>No media player is set up for ASX playlists on this desktop.</source>
        <translation>No hay ningún reproductor multimedia configurado para las listas ASX en este escritorio.</translation>
    </message>
    <message>
        <source>Unable to RUN Program</source>
        <translation>No se puede ejecutar el programa</translation>
    </message>
    <message>
        <source>Title:</source>
        <translation>Título:</translation>
    </message>
    <message>
        <source>Artist:</source>
        <translation>Artista:</translation>
    </message>
    <message>
        <source>Album:</source>
        <translation>Álbum:</translation>
    </message>
    <message>
        <source>Duration:</source>
        <translation>Duración:</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>Tamaño:</translation>
    </message>
    <message>
        <source>Format:</source>
        <translation>Formato:</translation>
    </message>
    <message>
        <source>Add URL...</source>
        <translation>Añadir URL...</translation>
    </message>
    <message>
        <source>Sort by Title</source>
        <translation>Ordenar por título</translation>
    </message>
    <message>
        <source>Sort by Artist</source>
        <translation>Ordenar por artista</translation>
    </message>
    <message>
        <source>Sort by Album</source>
        <translation>Ordenar por álbum</translation>
    </message>
    <message>
        <source>Sort by Duration</source>
        <translation>Ordenar por duración</translation>
    </message>
    <message>
        <source>Show Titles</source>
        <translation>Mostrar títulos</translation>
    </message>
    <message>
        <source>Add URL</source>
        <translation>Añadir URL</translation>
    </message>
    <message>
        <source>URLs of streams or network files, one a line (http, https, rtsp, rtmp, mms, ftp, smb...):</source>
        <translation>URL de emisiones o archivos de red, una por línea (http, https, rtsp, rtmp, mms, ftp, smb...):</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Añadir</translation>
    </message>
    <message>
        <source>This line was not added:</source>
        <translation>Esta línea no se añadió:</translation>
    </message>
    <message>
        <source>These lines were not added:</source>
        <translation>Estas líneas no se añadieron:</translation>
    </message>
    <message>
        <source>not a playlist Velloren can read</source>
        <translation>no es una lista de reproducción que Velloren pueda leer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Opening %1
%2 of %3 MB read</source>
        <translation>Abriendo %1
%2 de %3 MB leídos</translation>
    </message>
    <message>
        <source>1 file</source>
        <translation>1 archivo</translation>
    </message>
    <message>
        <source>%1 files</source>
        <translation>%1 archivos</translation>
    </message>
    <message>
        <source>Copied %1 and the playlist %2 to %3.</source>
        <translation>Se copiaron %1 y la lista %2 en %3.</translation>
    </message>
    <message>
        <source>Find Missing Files...</source>
        <translation>Buscar archivos que faltan...</translation>
    </message>
    <message>
        <source>Replace Folder...</source>
        <translation>Reemplazar carpeta...</translation>
    </message>
    <message>
        <source>... and %1 more</source>
        <translation>... y %1 más</translation>
    </message>
    <message>
        <source>Find Missing Files</source>
        <translation>Buscar archivos que faltan</translation>
    </message>
    <message>
        <source>Replace Folder</source>
        <translation>Reemplazar carpeta</translation>
    </message>
    <message>
        <source>Looking for the missing files in %1</source>
        <translation>Buscando los archivos que faltan en %1</translation>
    </message>
    <message>
        <source>Looking for the missing files in %1: %2 files listed</source>
        <translation>Buscando los archivos que faltan en %1: %2 archivos listados</translation>
    </message>
    <message>
        <source>No entry&apos;s file is missing.</source>
        <translation>No falta el archivo de ninguna entrada.</translation>
    </message>
    <message>
        <source>The folder %1 cannot be read: %2</source>
        <translation>No se puede leer la carpeta %1: %2</translation>
    </message>
    <message>
        <source>Found %1 of %2 missing files</source>
        <translation>Encontrados %1 de %2 archivos que faltan</translation>
    </message>
    <message>
        <source>Not found:</source>
        <translation>No encontrados:</translation>
    </message>
    <message>
        <source>Ambiguous (more than one file fits equally well):</source>
        <translation>Ambiguos (más de un archivo encaja igual de bien):</translation>
    </message>
    <message>
        <source>These folders could not be read:</source>
        <translation>No se pudieron leer estas carpetas:</translation>
    </message>
    <message>
        <source>The playlist changed while the files were looked for, so it was left as it is</source>
        <translation>La lista cambió mientras se buscaban los archivos, así que se dejó como estaba</translation>
    </message>
    <message>
        <source>Replace this folder in the entries&apos; paths:</source>
        <translation>Reemplazar esta carpeta en las rutas de las entradas:</translation>
    </message>
    <message>
        <source>Folder that replaces %1</source>
        <translation>Carpeta que reemplaza %1</translation>
    </message>
    <message>
        <source>No entry lies in the folder %1.</source>
        <translation>Ninguna entrada está en la carpeta %1.</translation>
    </message>
    <message>
        <source>Changed %1 of %2 entries; %3 of them now exist.</source>
        <translation>Cambiadas %1 de %2 entradas; %3 de ellas existen ahora.</translation>
    </message>
    <message>
        <source>A playlist file cannot hold these names, so they were not added:
%1</source>
        <translation>Un archivo de lista de reproducción no puede contener estos nombres, así que no se añadieron:
%1</translation>
    </message>
    <message>
        <source>Looking for media files</source>
        <translation>Buscando archivos multimedia</translation>
    </message>
    <message>
        <source>Looking for media files: %1 found</source>
        <translation>Buscando archivos multimedia: %1 encontrados</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>Exit Program</source>
        <translation>Salir del programa</translation>
    </message>
    <message>
        <source>Randomize Music List</source>
        <translation>Mezclar la lista de música</translation>
    </message>
    <message>
        <source>UnSelect All Files</source>
        <translation>Deseleccionar todos los archivos</translation>
    </message>
    <message>
        <source>Select All Files</source>
        <translation>Seleccionar todos los archivos</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>Guardar el archivo</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>Abrir un archivo</translation>
    </message>
    <message>
        <source>Clear List</source>
        <translation>Vaciar la lista</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Minimizar</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restaurar</translation>
    </message>
    <message>
        <source>Locked Controls</source>
        <translation>Controles bloqueados</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>Unidad</translation>
    </message>
    <message>
        <source>File Type</source>
        <translation>Tipo de archivo</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Carpetas</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Archivos</translation>
    </message>
    <message>
        <source>Playlist</source>
        <translation>Lista de reproducción</translation>
    </message>
    <message>
        <source>Do you wish to save changes before exiting</source>
        <translation>¿Desea guardar los cambios antes de salir?</translation>
    </message>
    <message>
        <source>Copy Playlist and Files to Folder</source>
        <translation>Copiar la lista de reproducción y los archivos a una carpeta</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Deshacer</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rehacer</translation>
    </message>
    <message>
        <source>Remove Duplicates</source>
        <translation>Quitar los duplicados</translation>
    </message>
    <message>
        <source>Remove Missing Files</source>
        <translation>Quitar los archivos que faltan</translation>
    </message>
    <message>
        <source>Sort by Name</source>
        <translation>Ordenar por nombre</translation>
    </message>
    <message>
        <source>Sort by Path</source>
        <translation>Ordenar por ruta</translation>
    </message>
    <message>
        <source>Reverse</source>
        <translation>Invertir</translation>
    </message>
    <message>
        <source>Open Containing Folder</source>
        <translation>Abrir la carpeta contenedora</translation>
    </message>
    <message>
        <source>Save As...</source>
        <translation>Guardar como...</translation>
    </message>
    <message>
        <source>Copy Playlist and Files to Folder...</source>
        <translation>Copiar la lista de reproducción y los archivos a una carpeta...</translation>
    </message>
    <message>
        <source>The folder %1 does not exist</source>
        <translation>La carpeta %1 no existe</translation>
    </message>
    <message>
        <source>No program could open the folder %1</source>
        <translation>Ningún programa pudo abrir la carpeta %1</translation>
    </message>
    <message>
        <source>These files already exist in the folder:
%1

Overwrite them? (No keeps them and gives the copies numbered names.)</source>
        <translation>Estos archivos ya existen en la carpeta:
%1

¿Sobrescribirlos? («No» los conserva y da nombres numerados a las copias).</translation>
    </message>
    <message>
        <source>Not enough free space in %1: the files need %2, %3 is free</source>
        <translation>No hay espacio libre suficiente en %1: los archivos necesitan %2 y quedan %3 libres</translation>
    </message>
    <message>
        <source>Copying files to %1</source>
        <translation>Copiando los archivos a %1</translation>
    </message>
    <message>
        <source>Copying was cancelled: %1 of %2 files were copied and are kept; the playlist was not written.</source>
        <translation>Se canceló la copia: se copiaron %1 de %2 archivos, que se conservan; la lista de reproducción no se escribió.</translation>
    </message>
    <message>
        <source>These files were not copied:
</source>
        <translation>Estos archivos no se copiaron:
</translation>
    </message>
    <message>
        <source>The playlist %1 could not be written: %2</source>
        <translation>No se pudo escribir la lista de reproducción %1: %2</translation>
    </message>
    <message>
        <source>List index out of bounds (%1)</source>
        <translation>Índice de lista fuera de los límites (%1)</translation>
    </message>
    <message>
        <source>Do you wish to save current list</source>
        <translation>¿Desea guardar la lista actual?</translation>
    </message>
    <message>
        <source>File Already Exists! Overwrite?</source>
        <translation>¡El archivo ya existe! ¿Sobrescribirlo?</translation>
    </message>
    <message>
        <source>Error Creating File!
%1: %2</source>
        <translation>¡Error al crear el archivo!
%1: %2</translation>
    </message>
</context>
<context>
    <name>asx</name>
    <message>
        <source>its name holds a double quote</source>
        <translation>su nombre contiene una comilla doble</translation>
    </message>
    <message>
        <source>its name holds a line break</source>
        <translation>su nombre contiene un salto de línea</translation>
    </message>
    <message>
        <source>its name holds a carriage return</source>
        <translation>su nombre contiene un retorno de carro</translation>
    </message>
    <message>
        <source>its name holds the end-of-file character (byte 26)</source>
        <translation>su nombre contiene el carácter de fin de archivo (byte 26)</translation>
    </message>
    <message>
        <source>its name holds &quot;&lt;ref href=&quot;</source>
        <translation>su nombre contiene &quot;&lt;ref href=&quot;</translation>
    </message>
    <message>
        <source>its name is longer than a playlist line can hold</source>
        <translation>su nombre es más largo de lo que cabe en una línea de lista de reproducción</translation>
    </message>
</context>
<context>
    <name>cleanup</name>
    <message>
        <source>Cancelled</source>
        <translation>Cancelado</translation>
    </message>
</context>
<context>
    <name>commandfiles</name>
    <message>
        <source>and %1 more</source>
        <translation>y %1 más</translation>
    </message>
    <message>
        <source>the folder cannot be read</source>
        <translation>la carpeta no se puede leer</translation>
    </message>
    <message>
        <source>not a file or a folder</source>
        <translation>no es un archivo ni una carpeta</translation>
    </message>
    <message>
        <source>not a playlist Velloren can read</source>
        <translation>no es una lista de reproducción que Velloren pueda leer</translation>
    </message>
    <message>
        <source>only one playlist is opened at a time</source>
        <translation>solo se abre una lista de reproducción a la vez</translation>
    </message>
    <message>
        <source>These could not be opened or added to the playlist:
</source>
        <translation>No se pudieron abrir ni añadir a la lista de reproducción:
</translation>
    </message>
</context>
<context>
    <name>entrytotals</name>
    <message>
        <source>length unknown</source>
        <translation>duración desconocida</translation>
    </message>
    <message>
        <source>+ %1 unknown</source>
        <translation>+ %1 desconocidas</translation>
    </message>
    <message>
        <source>1 entry</source>
        <translation>1 entrada</translation>
    </message>
    <message>
        <source>%1 entries</source>
        <translation>%1 entradas</translation>
    </message>
    <message>
        <source>%1 selected</source>
        <translation>%1 seleccionadas</translation>
    </message>
</context>
<context>
    <name>errortext</name>
    <message>
        <source>no such file or folder</source>
        <translation>no existe el archivo o la carpeta</translation>
    </message>
    <message>
        <source>a part of the path is not a folder</source>
        <translation>una parte de la ruta no es una carpeta</translation>
    </message>
    <message>
        <source>permission denied: a folder on the way cannot be looked into</source>
        <translation>permiso denegado: no se puede entrar en una carpeta del camino</translation>
    </message>
    <message>
        <source>the name is longer than the system allows</source>
        <translation>el nombre es más largo de lo que permite el sistema</translation>
    </message>
    <message>
        <source>too many symbolic links on the way</source>
        <translation>demasiados enlaces simbólicos en el camino</translation>
    </message>
</context>
<context>
    <name>filter</name>
    <message>
        <source>Media Files (All Types)</source>
        <translation>Archivos multimedia (todos los tipos)</translation>
    </message>
    <message>
        <source>All Movie Files (All Types)</source>
        <translation>Todos los archivos de vídeo (todos los tipos)</translation>
    </message>
    <message>
        <source>All Audio Files (All Types)</source>
        <translation>Todos los archivos de audio (todos los tipos)</translation>
    </message>
    <message>
        <source>Wave Audio Files (*.wav, *.snd, *.au, *.aif, *.aifc, *.aiff)</source>
        <translation>Archivos de audio Wave (*.wav, *.snd, *.au, *.aif, *.aifc, *.aiff)</translation>
    </message>
    <message>
        <source>Midi File (*.mid, *.rmi)</source>
        <translation>Archivo MIDI (*.mid, *.rmi)</translation>
    </message>
    <message>
        <source>Mp3 (*.mp3, *.m3u)</source>
        <translation>MP3 (*.mp3, *.m3u)</translation>
    </message>
    <message>
        <source>Microsoft Stream Media File (*.asf)</source>
        <translation>Archivo multimedia de secuencias de Microsoft (*.asf)</translation>
    </message>
    <message>
        <source>Mpeg File (*.mlv, *.mp2, *.mpa, *.mpe, *.mpg, *.mpeg)</source>
        <translation>Archivo MPEG (*.mlv, *.mp2, *.mpa, *.mpe, *.mpg, *.mpeg)</translation>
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
        <translation>Audio y vídeo (*.avi)</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>Todos los archivos (*.*)</translation>
    </message>
    <message>
        <source>All Playlists</source>
        <translation>Todas las listas de reproducción</translation>
    </message>
    <message>
        <source>Media Play List (*.asx)</source>
        <translation>Lista de reproducción multimedia (*.asx)</translation>
    </message>
    <message>
        <source>Text File (*.txt)</source>
        <translation>Archivo de texto (*.txt)</translation>
    </message>
    <message>
        <source>M3U8 Playlist (*.m3u8)</source>
        <translation>Lista de reproducción M3U8 (*.m3u8)</translation>
    </message>
    <message>
        <source>XSPF Playlist (*.xspf)</source>
        <translation>Lista de reproducción XSPF (*.xspf)</translation>
    </message>
    <message>
        <source>PLS Playlist (*.pls)</source>
        <translation>Lista de reproducción PLS (*.pls)</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>DISPLAY is not set</source>
        <translation>DISPLAY no está definida</translation>
    </message>
    <message>
        <source>cannot connect to DISPLAY &quot;%1&quot;</source>
        <translation>no se puede conectar con DISPLAY «%1»</translation>
    </message>
    <message>
        <source>needs an X11 display (an X server, or XWayland in a Wayland session), but %1.</source>
        <translation>necesita una pantalla X11 (un servidor X, o XWayland en una sesión Wayland), pero %1.</translation>
    </message>
    <message>
        <source>Try &apos;velloren --help&apos;.</source>
        <translation>Pruebe «velloren --help».</translation>
    </message>
    <message>
        <source>later starts open a new window: %1</source>
        <translation>los próximos inicios abrirán una ventana nueva: %1</translation>
    </message>
    <message>
        <source>the main window could not be shaped; the program ends.</source>
        <translation>no se pudo dar forma a la ventana principal; el programa termina.</translation>
    </message>
</context>
<context>
    <name>playlistfile</name>
    <message>
        <source>it is a folder, not a file</source>
        <translation>es una carpeta, no un archivo</translation>
    </message>
    <message>
        <source>it is a named pipe, not a file</source>
        <translation>es una tubería con nombre, no un archivo</translation>
    </message>
    <message>
        <source>it is a device, not a file</source>
        <translation>es un dispositivo, no un archivo</translation>
    </message>
    <message>
        <source>it is a socket, not a file</source>
        <translation>es un socket, no un archivo</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>no es un archivo normal</translation>
    </message>
    <message>
        <source>it could not be read to its end (%1)</source>
        <translation>no se pudo leer hasta el final (%1)</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>es una carpeta</translation>
    </message>
</context>
<context>
    <name>playlistopen</name>
    <message>
        <source>%1 cannot be opened: %2.</source>
        <translation>No se puede abrir %1: %2.</translation>
    </message>
    <message>
        <source>%1 is not a playlist Velloren can read</source>
        <translation>%1 no es una lista de reproducción que Velloren pueda leer</translation>
    </message>
    <message>
        <source>1 line was left out of %1: it is longer than %2 bytes, more than any file name or address.</source>
        <translation>Se omitió 1 línea de %1: tiene más de %2 bytes, más que cualquier nombre de archivo o dirección.</translation>
    </message>
    <message>
        <source>%1 lines were left out of %2: each is longer than %3 bytes, more than any file name or address.</source>
        <translation>Se omitieron %1 líneas de %2: cada una tiene más de %3 bytes, más que cualquier nombre de archivo o dirección.</translation>
    </message>
</context>
<context>
    <name>regions</name>
    <message>
        <source>Cannot create the window region</source>
        <translation>No se puede crear la región de la ventana</translation>
    </message>
</context>
<context>
    <name>streamurl</name>
    <message>
        <source>the line is empty</source>
        <translation>la línea está vacía</translation>
    </message>
    <message>
        <source>it holds a tab or another control character</source>
        <translation>contiene un tabulador u otro carácter de control</translation>
    </message>
    <message>
        <source>it is not a URL: a URL starts with its scheme, such as &quot;http://&quot;</source>
        <translation>no es una URL: una URL empieza por su esquema, como «http://»</translation>
    </message>
    <message>
        <source>it is a Windows path, not a URL</source>
        <translation>es una ruta de Windows, no una URL</translation>
    </message>
    <message>
        <source>the file URL names no file of this computer</source>
        <translation>la URL de archivo no nombra ningún archivo de este equipo</translation>
    </message>
    <message>
        <source>&quot;%1:&quot; is not a scheme a player streams</source>
        <translation>«%1:» no es un esquema que un reproductor emita</translation>
    </message>
    <message>
        <source>&quot;//&quot; and a server name must follow &quot;%1:&quot;</source>
        <translation>tras «%1:» deben ir «//» y un nombre de servidor</translation>
    </message>
    <message>
        <source>it names no server</source>
        <translation>no nombra ningún servidor</translation>
    </message>
    <message>
        <source>it is not a valid URL (%1)</source>
        <translation>no es una URL válida (%1)</translation>
    </message>
</context>
<context>
    <name>transport</name>
    <message>
        <source>Pause</source>
        <translation>Pausa</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Reproducir</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Detener</translation>
    </message>
</context>
<context>
    <name>urilist</name>
    <message>
        <source>: not a file of this computer or a URL</source>
        <translation>: no es un archivo de este equipo ni una URL</translation>
    </message>
</context>
</TS>
