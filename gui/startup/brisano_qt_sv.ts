<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- Qt's own texts that its Swedish catalogue lacks or calls a folder
     "katalog"; loaded after it, so these win. The contexts and sources are
     Qt's. -->
<TS version="2.1" language="sv_SE">
<context>
    <name>QFileDialog</name>
    <message><source>Look in:</source><translation>Leta i:</translation></message>
    <message><source>&amp;Choose</source><translation>&amp;Välj</translation></message>
    <message><source>&amp;New Folder</source><translation>&amp;Ny mapp</translation></message>
    <message><source>Create a New Folder</source><translation>Skapa en ny mapp</translation></message>
    <message><source>Files</source><translation>Filer</translation></message>
    <message><source>Go back</source><translation>Gå bakåt</translation></message>
    <message><source>Go forward</source><translation>Gå framåt</translation></message>
    <message><source>Go to the parent directory</source><translation>Gå till mappen ovanför</translation></message>
    <message><source>Change to detail view mode</source><translation>Visa som detaljer</translation></message>
    <message><source>Change to list view mode</source><translation>Visa som lista</translation></message>
    <message><source>List of places and bookmarks</source><translation>Platser och bokmärken</translation></message>
    <message><source>Sidebar</source><translation>Sidopanel</translation></message>
    <message><source>Show </source><translation>Visa </translation></message>
    <message><source>Parent Directory</source><translation>Mappen ovanför</translation></message>
    <message><source>Find Directory</source><translation>Hitta mapp</translation></message>
    <message><source>Directories</source><translation>Mappar</translation></message>
    <message><source>Directory:</source><translation>Mapp:</translation></message>
    <message><source>Could not delete directory.</source><translation>Kunde inte ta bort mappen.</translation></message>
    <message><source>%1
Directory not found.
Please verify the correct directory name was given.</source><translation>%1
Mappen hittades inte.
Kontrollera att mappens namn är rätt.</translation></message>
</context>
<context>
    <name>QFileSystemModel</name>
    <message><source>Computer</source><translation>Dator</translation></message>
</context>
<context>
    <name>QAbstractFileIconProvider</name>
    <message><source>Folder</source><comment>All other platforms</comment><translation>Mapp</translation></message>
    <message><source>Drive</source><translation>Enhet</translation></message>
</context>
</TS>
