<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>zumbrax</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Start Game</source>
        <translation>&amp;Spiel starten</translation>
    </message>
    <message>
        <source>&amp;Pause</source>
        <translation>&amp;Pause</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Game</source>
        <translation>&amp;Spiel</translation>
    </message>
    <message>
        <source>Watch &amp;Last Game</source>
        <translation>&amp;Letztes Spiel ansehen</translation>
    </message>
    <message>
        <source>&amp;Watch Replay...</source>
        <translation>&amp;Aufzeichnung ansehen...</translation>
    </message>
    <message>
        <source>&amp;Save Last Game As...</source>
        <translation>Letztes Spiel &amp;speichern unter...</translation>
    </message>
    <message>
        <source>Watch &amp;Demo</source>
        <translation>&amp;Demo ansehen</translation>
    </message>
    <message>
        <source>&amp;Hall of Fame...</source>
        <translation>&amp;Bestenliste...</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>Zoom &amp;In</source>
        <translation>Ver&amp;größern</translation>
    </message>
    <message>
        <source>Zoom &amp;Out</source>
        <translation>Ver&amp;kleinern</translation>
    </message>
    <message>
        <source>&amp;Actual Size</source>
        <translation>&amp;Originalgröße</translation>
    </message>
    <message>
        <source>&amp;Full Screen</source>
        <translation>&amp;Vollbild</translation>
    </message>
    <message>
        <source>&amp;Sound</source>
        <translation>&amp;Ton</translation>
    </message>
    <message>
        <source>&amp;Language</source>
        <translation>&amp;Sprache</translation>
    </message>
    <message>
        <source>&amp;System Language</source>
        <translation>&amp;Systemsprache</translation>
    </message>
    <message>
        <source>&amp;Preferences...</source>
        <translation>&amp;Einstellungen...</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>How to P&amp;lay</source>
        <translation>&amp;Spielanleitung</translation>
    </message>
    <message>
        <source>&amp;About ...</source>
        <translation>&amp;Über ...</translation>
    </message>
    <message>
        <source>Really quit?</source>
        <translation>Wirklich beenden?</translation>
    </message>
    <message>
        <source>Quit without saving?</source>
        <translation>Ohne Speichern beenden?</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Bestätigen</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Nein</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Unable to write to %1: %2</source>
        <translation>Schreiben nach %1 nicht möglich: %2</translation>
    </message>
    <message>
        <source>This replay %1.</source>
        <translation>Diese Aufzeichnung stimmt nicht: %1.</translation>
    </message>
    <message>
        <source>No game has been played yet.</source>
        <translation>Es wurde noch kein Spiel gespielt.</translation>
    </message>
    <message>
        <source>Hall of Fame</source>
        <translation>Bestenliste</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Score</source>
        <translation>Punkte</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>Level</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>HALL OF FAME</source>
        <translation>BESTENLISTE</translation>
    </message>
    <message>
        <source>World</source>
        <translation>Welt</translation>
    </message>
    <message>
        <source>Local</source>
        <translation>Lokal</translation>
    </message>
    <message>
        <source>&lt;</source>
        <translation>&lt;</translation>
    </message>
    <message>
        <source>&gt;</source>
        <translation>&gt;</translation>
    </message>
    <message>
        <source>Send my games to the world&apos;s hall of fame</source>
        <translation>Meine Spiele an die Bestenliste der Welt senden</translation>
    </message>
    <message>
        <source>WORLD HALL OF FAME</source>
        <translation>BESTENLISTE DER WELT</translation>
    </message>
    <message>
        <source>Your game earns a place in the hall of fame. Your name:</source>
        <translation>Dein Spiel kommt in die Bestenliste. Dein Name:</translation>
    </message>
    <message>
        <source>Watch</source>
        <translation>Zeigen</translation>
    </message>
    <message>
        <source>Watch Replay</source>
        <translation>Aufzeichnung ansehen</translation>
    </message>
    <message>
        <source>Save Last Game As</source>
        <translation>Letztes Spiel speichern unter</translation>
    </message>
    <message>
        <source>zUMbRAX replays (*.zumbrax-replay)</source>
        <translation>zUMbRAX-Aufzeichnungen (*.zumbrax-replay)</translation>
    </message>
    <message>
        <source>No help file has been named.</source>
        <translation>Es wurde keine Hilfedatei angegeben.</translation>
    </message>
    <message>
        <source>Unable to open the help file %1.</source>
        <translation>Die Hilfedatei %1 kann nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Unbekannter Fehler</translation>
    </message>
    <message>
        <source>About zUMbRAX ...</source>
        <translation>Über zUMbRAX ...</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Version:</translation>
    </message>
    <message>
        <source>32 bit</source>
        <translation>32 Bit</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Time:</source>
        <translation>Zeit:</translation>
    </message>
    <message>
        <source>Score:</source>
        <translation>Punkte:</translation>
    </message>
    <message>
        <source>Level:</source>
        <translation>Level:</translation>
    </message>
    <message>
        <source>Lives:</source>
        <translation>Leben:</translation>
    </message>
    <message>
        <source>Hi Score:</source>
        <translation>Rekord:</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Steering keys</source>
        <translation>Lenktasten</translation>
    </message>
    <message>
        <source>Left:</source>
        <translation>Links:</translation>
    </message>
    <message>
        <source>Up:</source>
        <translation>Hoch:</translation>
    </message>
    <message>
        <source>Right:</source>
        <translation>Rechts:</translation>
    </message>
    <message>
        <source>Down:</source>
        <translation>Runter:</translation>
    </message>
    <message>
        <source>&amp;Defaults</source>
        <translation>&amp;Standard</translation>
    </message>
    <message>
        <source>Volume:</source>
        <translation>Lautstärke:</translation>
    </message>
    <message>
        <source>&amp;Ask before Start Game drops a game</source>
        <translation>&amp;Nachfragen, bevor „Spiel starten“ ein Spiel abbricht</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Press a key</source>
        <translation>Taste drücken</translation>
    </message>
    <message>
        <source>Steering keys are pressed alone.</source>
        <translation>Lenktasten werden allein gedrückt.</translation>
    </message>
    <message>
        <source>%1 steers left already.</source>
        <translation>%1 lenkt schon nach links.</translation>
    </message>
    <message>
        <source>%1 steers up already.</source>
        <translation>%1 lenkt schon nach oben.</translation>
    </message>
    <message>
        <source>%1 steers right already.</source>
        <translation>%1 lenkt schon nach rechts.</translation>
    </message>
    <message>
        <source>%1 steers down already.</source>
        <translation>%1 lenkt schon nach unten.</translation>
    </message>
    <message>
        <source>F11 switches full screen.</source>
        <translation>F11 schaltet den Vollbildmodus um.</translation>
    </message>
    <message>
        <source>Escape leaves full screen.</source>
        <translation>Escape verlässt den Vollbildmodus.</translation>
    </message>
    <message>
        <source>The number pad steers already.</source>
        <translation>Der Ziffernblock lenkt schon.</translation>
    </message>
    <message>
        <source>This key cannot steer.</source>
        <translation>Diese Taste kann nicht lenken.</translation>
    </message>
    <message>
        <source>Drop the game in play and start a new one?</source>
        <translation>Das laufende Spiel abbrechen und ein neues starten?</translation>
    </message>
    <message>
        <source>&amp;Copy Link</source>
        <translation>Link &amp;kopieren</translation>
    </message>
    <message>
        <source>Sh&amp;are...</source>
        <translation>&amp;Teilen...</translation>
    </message>
    <message>
        <source>&amp;Race Ghost</source>
        <translation>Gegen &amp;Geist fahren</translation>
    </message>
    <message>
        <source>Race My &amp;Best</source>
        <translation>Gegen meine &amp;Bestleistung</translation>
    </message>
    <message>
        <source>Race a &amp;Hall of Fame Row...</source>
        <translation>Gegen einen Eintrag der Besten&amp;liste...</translation>
    </message>
    <message>
        <source>Race a Replay &amp;File...</source>
        <translation>Gegen eine Aufzeichnungs&amp;datei...</translation>
    </message>
    <message>
        <source>&amp;Clear Ghost</source>
        <translation>Geist &amp;entfernen</translation>
    </message>
    <message>
        <source>Ghost:</source>
        <translation>Geist:</translation>
    </message>
    <message>
        <source>Race a Replay File</source>
        <translation>Gegen eine Aufzeichnungsdatei fahren</translation>
    </message>
    <message>
        <source>Copy &amp;Race Link</source>
        <translation>Link zum &amp;Rennen kopieren</translation>
    </message>
    <message>
        <source>This ghost ran on other mazes (%1; this game&apos;s are %2).</source>
        <translation>Dieser Geist fuhr in anderen Labyrinthen (%1; die dieses Spiels sind %2).</translation>
    </message>
    <message>
        <source>This replay holds no game to race.</source>
        <translation>Diese Aufzeichnung enthält kein Spiel, gegen das du fahren kannst.</translation>
    </message>
    <message>
        <source>AHEAD BY %1!</source>
        <translation>VORN UM %1!</translation>
    </message>
    <message>
        <source>BEHIND BY %1!</source>
        <translation>HINTEN UM %1!</translation>
    </message>
    <message>
        <source>NECK AND NECK!</source>
        <translation>KOPF AN KOPF!</translation>
    </message>
    <message>
        <source>YOU WIN BY %1!</source>
        <translation>SIEG UM %1!</translation>
    </message>
    <message>
        <source>GHOST WINS BY %1</source>
        <translation>NIEDERLAGE UM %1</translation>
    </message>
    <message>
        <source>A DEAD HEAT!</source>
        <translation>GLEICHSTAND!</translation>
    </message>
    <message>
        <source>This ghost cannot be raced: %1.</source>
        <translation>Gegen diesen Geist kannst du nicht fahren: %1.</translation>
    </message>
    <message>
        <source>The hall of fame holds no game to race yet.</source>
        <translation>Die Bestenliste enthält noch kein Spiel, gegen das du fahren kannst.</translation>
    </message>
    <message>
        <source>Race</source>
        <translation>Fahren</translation>
    </message>
    <message>
        <source>The world&apos;s hall of fame</source>
        <translation>Die Bestenliste der Welt</translation>
    </message>
    <message>
        <source>Reading the world&apos;s hall of fame...</source>
        <translation>Die Bestenliste der Welt wird gelesen...</translation>
    </message>
    <message>
        <source>No game is in the world&apos;s hall yet.</source>
        <translation>Die Bestenliste der Welt hat noch kein Spiel.</translation>
    </message>
    <message>
        <source>Your best: %1.</source>
        <translation>Dein Bestes: %1.</translation>
    </message>
    <message>
        <source>The world&apos;s hall of fame cannot be reached.</source>
        <translation>Die Bestenliste der Welt ist nicht erreichbar.</translation>
    </message>
    <message>
        <source>The world&apos;s hall of fame answered %1.</source>
        <translation>Die Bestenliste der Welt antwortete %1.</translation>
    </message>
    <message>
        <source>%1: this is not a player&apos;s key</source>
        <translation>%1: dies ist kein Spielerschlüssel</translation>
    </message>
    <message>
        <source>The system gave no random numbers for the player&apos;s key.</source>
        <translation>Das System lieferte keine Zufallszahlen für den Spielerschlüssel.</translation>
    </message>
    <message>
        <source>%1: the player&apos;s key could not be kept</source>
        <translation>%1: der Spielerschlüssel konnte nicht gespeichert werden</translation>
    </message>
    <message>
        <source>The hall&apos;s address must begin with http:// or https://.</source>
        <translation>Die Adresse der Bestenliste muss mit http:// oder https:// beginnen.</translation>
    </message>
    <message>
        <source>Too many games wait for the world&apos;s hall of fame: this one is not sent.</source>
        <translation>Zu viele Spiele warten auf die Bestenliste der Welt: dieses wird nicht gesendet.</translation>
    </message>
    <message>
        <source>The world&apos;s hall of fame refused a game: %1</source>
        <translation>Die Bestenliste der Welt lehnte ein Spiel ab: %1</translation>
    </message>
    <message>
        <source>No address is set for the world&apos;s hall of fame.</source>
        <translation>Für die Bestenliste der Welt ist keine Adresse eingestellt.</translation>
    </message>
    <message>
        <source>The world&apos;s hall of fame sent a page that cannot be read.</source>
        <translation>Die Bestenliste der Welt schickte eine unlesbare Seite.</translation>
    </message>
    <message>
        <source>This row has no replay the hall can send.</source>
        <translation>Zu dieser Zeile kann die Liste keine Aufzeichnung senden.</translation>
    </message>
    <message>
        <source>This ghost cannot be raced: %1</source>
        <translation>Gegen diesen Geist kannst du nicht fahren: %1</translation>
    </message>
    <message>
        <source>This replay cannot be watched: %1</source>
        <translation>Diese Aufzeichnung lässt sich nicht ansehen: %1</translation>
    </message>
    <message>
        <source>The ghost races you from the next Start Game on.</source>
        <translation>Der Geist fährt ab dem nächsten Spielstart gegen dich.</translation>
    </message>
    <message>
        <source>The ghost is cleared: the next game is yours alone.</source>
        <translation>Der Geist ist entfernt: das nächste Spiel gehört dir allein.</translation>
    </message>
    <message>
        <source>The race link to the last game is copied.</source>
        <translation>Der Renn-Link zum letzten Spiel ist kopiert.</translation>
    </message>
    <message>
        <source>This link&apos;s ghost cannot be raced: %1.</source>
        <translation>Gegen den Geist dieses Links kannst du nicht fahren: %1.</translation>
    </message>
    <message>
        <source>This link&apos;s ghost is damaged.</source>
        <translation>Der Geist dieses Links ist beschädigt.</translation>
    </message>
    <message>
        <source>too big for a replay: more than %1 bytes</source>
        <translation>zu groß für eine Aufzeichnung: mehr als %1 Bytes</translation>
    </message>
    <message>
        <source>This replay cannot be watched: %1.</source>
        <translation>Diese Aufzeichnung lässt sich nicht ansehen: %1.</translation>
    </message>
    <message>
        <source>The hall of fame will not keep this game: %1.</source>
        <translation>Die Bestenliste behält dieses Spiel nicht: %1.</translation>
    </message>
    <message>
        <source>not checked yet</source>
        <translation>noch nicht geprüft</translation>
    </message>
    <message>
        <source>A game of zUMbRAX: %1 points.</source>
        <translation>Ein Spiel zUMbRAX: %1 Punkte.</translation>
    </message>
    <message>
        <source>The link to the last game is copied.</source>
        <translation>Der Link zum letzten Spiel ist kopiert.</translation>
    </message>
    <message>
        <source>This link&apos;s replay cannot be watched: %1.</source>
        <translation>Die Aufzeichnung dieses Links lässt sich nicht ansehen: %1.</translation>
    </message>
    <message>
        <source>This link&apos;s replay is damaged.</source>
        <translation>Die Aufzeichnung dieses Links ist beschädigt.</translation>
    </message>
    <message>
        <source>A new version of zUMbRAX is ready.</source>
        <translation>Eine neue Version von zUMbRAX ist bereit.</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Neu laden</translation>
    </message>
    <message>
        <source>Steer</source>
        <translation>Lenken</translation>
    </message>
    <message>
        <source>or the arrows</source>
        <translation>oder die Pfeiltasten</translation>
    </message>
    <message>
        <source>Start Game</source>
        <translation>Spiel starten</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Sound on/off</source>
        <translation>Ton an/aus</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>How to Play</source>
        <translation>Spielanleitung</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>(or Ctrl with S, P, M, H, L, A)</source>
        <translation>(oder Strg mit S, P, M, H, L, A)</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Hoch</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Links</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Rechts</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Runter</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>Ton</translation>
    </message>
    <message>
        <source>Maze</source>
        <translation>Labyrinth</translation>
    </message>
    <message>
        <source>Message board</source>
        <translation>Anzeigetafel</translation>
    </message>
    <message>
        <source>Message board: %1</source>
        <translation>Anzeigetafel: %1</translation>
    </message>
</context>
</TS>
