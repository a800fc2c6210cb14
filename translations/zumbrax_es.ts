<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES" sourcelanguage="en">
<context>
    <name>zumbrax</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Archivo</translation>
    </message>
    <message>
        <source>&amp;Start Game</source>
        <translation>&amp;Iniciar partida</translation>
    </message>
    <message>
        <source>&amp;Pause</source>
        <translation>&amp;Pausa</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>&amp;Game</source>
        <translation>&amp;Juego</translation>
    </message>
    <message>
        <source>Watch &amp;Last Game</source>
        <translation>Ver la ú&amp;ltima partida</translation>
    </message>
    <message>
        <source>&amp;Watch Replay...</source>
        <translation>Ver una g&amp;rabación...</translation>
    </message>
    <message>
        <source>&amp;Save Last Game As...</source>
        <translation>&amp;Guardar la última partida como...</translation>
    </message>
    <message>
        <source>Watch &amp;Demo</source>
        <translation>Ver la &amp;demostración</translation>
    </message>
    <message>
        <source>&amp;Hall of Fame...</source>
        <translation>&amp;Salón de la fama...</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ver</translation>
    </message>
    <message>
        <source>Zoom &amp;In</source>
        <translation>&amp;Acercar</translation>
    </message>
    <message>
        <source>Zoom &amp;Out</source>
        <translation>A&amp;lejar</translation>
    </message>
    <message>
        <source>&amp;Actual Size</source>
        <translation>&amp;Tamaño real</translation>
    </message>
    <message>
        <source>&amp;Full Screen</source>
        <translation>&amp;Pantalla completa</translation>
    </message>
    <message>
        <source>&amp;Sound</source>
        <translation>&amp;Sonido</translation>
    </message>
    <message>
        <source>&amp;Language</source>
        <translation>&amp;Idioma</translation>
    </message>
    <message>
        <source>&amp;System Language</source>
        <translation>Idioma del &amp;sistema</translation>
    </message>
    <message>
        <source>&amp;Preferences...</source>
        <translation>Pre&amp;ferencias...</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>A&amp;yuda</translation>
    </message>
    <message>
        <source>How to P&amp;lay</source>
        <translation>&amp;Cómo jugar</translation>
    </message>
    <message>
        <source>&amp;About ...</source>
        <translation>&amp;Acerca de ...</translation>
    </message>
    <message>
        <source>Really quit?</source>
        <translation>¿Seguro que quieres salir?</translation>
    </message>
    <message>
        <source>Quit without saving?</source>
        <translation>¿Salir sin guardar?</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirmar</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Unable to write to %1: %2</source>
        <translation>No se puede escribir en %1: %2</translation>
    </message>
    <message>
        <source>This replay %1.</source>
        <translation>Esta grabación no es válida: %1.</translation>
    </message>
    <message>
        <source>No game has been played yet.</source>
        <translation>Todavía no se ha jugado ninguna partida.</translation>
    </message>
    <message>
        <source>Hall of Fame</source>
        <translation>Salón de la fama</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Score</source>
        <translation>Puntos</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>Nivel</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Fecha</translation>
    </message>
    <message>
        <source>HALL OF FAME</source>
        <translation>SALÓN DE LA FAMA</translation>
    </message>
    <message>
        <source>World</source>
        <translation>Mundo</translation>
    </message>
    <message>
        <source>Local</source>
        <translation>Local</translation>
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
        <translation>Enviar mis partidas al salón de la fama mundial</translation>
    </message>
    <message>
        <source>WORLD HALL OF FAME</source>
        <translation>SALÓN DE LA FAMA MUNDIAL</translation>
    </message>
    <message>
        <source>Your game earns a place in the hall of fame. Your name:</source>
        <translation>Tu partida entra en el salón de la fama. Tu nombre:</translation>
    </message>
    <message>
        <source>Watch</source>
        <translation>Ver</translation>
    </message>
    <message>
        <source>Watch Replay</source>
        <translation>Ver una grabación</translation>
    </message>
    <message>
        <source>Save Last Game As</source>
        <translation>Guardar la última partida como</translation>
    </message>
    <message>
        <source>zUMbRAX replays (*.zumbrax-replay)</source>
        <translation>Grabaciones de zUMbRAX (*.zumbrax-replay)</translation>
    </message>
    <message>
        <source>No help file has been named.</source>
        <translation>No se ha indicado ningún archivo de ayuda.</translation>
    </message>
    <message>
        <source>Unable to open the help file %1.</source>
        <translation>No se puede abrir el archivo de ayuda %1.</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Error desconocido</translation>
    </message>
    <message>
        <source>About zUMbRAX ...</source>
        <translation>Acerca de zUMbRAX ...</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Versión:</translation>
    </message>
    <message>
        <source>32 bit</source>
        <translation>32 bits</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;Aceptar</translation>
    </message>
    <message>
        <source>Time:</source>
        <translation>Tiempo:</translation>
    </message>
    <message>
        <source>Score:</source>
        <translation>Puntos:</translation>
    </message>
    <message>
        <source>Level:</source>
        <translation>Nivel:</translation>
    </message>
    <message>
        <source>Lives:</source>
        <translation>Vidas:</translation>
    </message>
    <message>
        <source>Hi Score:</source>
        <translation>Récord:</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferencias</translation>
    </message>
    <message>
        <source>Steering keys</source>
        <translation>Teclas de dirección</translation>
    </message>
    <message>
        <source>Left:</source>
        <translation>Izquierda:</translation>
    </message>
    <message>
        <source>Up:</source>
        <translation>Arriba:</translation>
    </message>
    <message>
        <source>Right:</source>
        <translation>Derecha:</translation>
    </message>
    <message>
        <source>Down:</source>
        <translation>Abajo:</translation>
    </message>
    <message>
        <source>&amp;Defaults</source>
        <translation>Pre&amp;determinadas</translation>
    </message>
    <message>
        <source>Volume:</source>
        <translation>Volumen:</translation>
    </message>
    <message>
        <source>&amp;Ask before Start Game drops a game</source>
        <translation>&amp;Preguntar antes de que Iniciar partida abandone una partida</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Press a key</source>
        <translation>Pulsa una tecla</translation>
    </message>
    <message>
        <source>Steering keys are pressed alone.</source>
        <translation>Las teclas de dirección se pulsan solas.</translation>
    </message>
    <message>
        <source>%1 steers left already.</source>
        <translation>%1 ya gira a la izquierda.</translation>
    </message>
    <message>
        <source>%1 steers up already.</source>
        <translation>%1 ya gira hacia arriba.</translation>
    </message>
    <message>
        <source>%1 steers right already.</source>
        <translation>%1 ya gira a la derecha.</translation>
    </message>
    <message>
        <source>%1 steers down already.</source>
        <translation>%1 ya gira hacia abajo.</translation>
    </message>
    <message>
        <source>F11 switches full screen.</source>
        <translation>F11 cambia a pantalla completa.</translation>
    </message>
    <message>
        <source>Escape leaves full screen.</source>
        <translation>Escape sale de la pantalla completa.</translation>
    </message>
    <message>
        <source>The number pad steers already.</source>
        <translation>El teclado numérico ya dirige.</translation>
    </message>
    <message>
        <source>This key cannot steer.</source>
        <translation>Esta tecla no puede dirigir.</translation>
    </message>
    <message>
        <source>Drop the game in play and start a new one?</source>
        <translation>¿Abandonar la partida en curso y empezar una nueva?</translation>
    </message>
    <message>
        <source>&amp;Copy Link</source>
        <translation>&amp;Copiar enlace</translation>
    </message>
    <message>
        <source>Sh&amp;are...</source>
        <translation>Com&amp;partir...</translation>
    </message>
    <message>
        <source>&amp;Race Ghost</source>
        <translation>&amp;Carrera contra fantasma</translation>
    </message>
    <message>
        <source>Race My &amp;Best</source>
        <translation>Contra mi &amp;mejor partida</translation>
    </message>
    <message>
        <source>Race a &amp;Hall of Fame Row...</source>
        <translation>Contra una fila del &amp;Salón de la fama...</translation>
    </message>
    <message>
        <source>Race a Replay &amp;File...</source>
        <translation>Contra un &amp;archivo de grabación...</translation>
    </message>
    <message>
        <source>&amp;Clear Ghost</source>
        <translation>&amp;Quitar el fantasma</translation>
    </message>
    <message>
        <source>Ghost:</source>
        <translation>Fantasma:</translation>
    </message>
    <message>
        <source>Race a Replay File</source>
        <translation>Carrera contra un archivo de grabación</translation>
    </message>
    <message>
        <source>Copy &amp;Race Link</source>
        <translation>Copiar enlace de &amp;carrera</translation>
    </message>
    <message>
        <source>This ghost ran on other mazes (%1; this game&apos;s are %2).</source>
        <translation>Este fantasma corrió en otros laberintos (%1; los de este juego son %2).</translation>
    </message>
    <message>
        <source>This replay holds no game to race.</source>
        <translation>Esta grabación no contiene ninguna partida contra la que correr.</translation>
    </message>
    <message>
        <source>AHEAD BY %1!</source>
        <translation>VENTAJA DE %1</translation>
    </message>
    <message>
        <source>BEHIND BY %1!</source>
        <translation>DESVENTAJA DE %1</translation>
    </message>
    <message>
        <source>NECK AND NECK!</source>
        <translation>CODO CON CODO</translation>
    </message>
    <message>
        <source>YOU WIN BY %1!</source>
        <translation>GANAS POR %1</translation>
    </message>
    <message>
        <source>GHOST WINS BY %1</source>
        <translation>PIERDES POR %1</translation>
    </message>
    <message>
        <source>A DEAD HEAT!</source>
        <translation>EMPATE TOTAL</translation>
    </message>
    <message>
        <source>This ghost cannot be raced: %1.</source>
        <translation>No se puede correr contra este fantasma: %1.</translation>
    </message>
    <message>
        <source>The hall of fame holds no game to race yet.</source>
        <translation>El Salón de la fama todavía no tiene ninguna partida contra la que correr.</translation>
    </message>
    <message>
        <source>Race</source>
        <translation>Correr</translation>
    </message>
    <message>
        <source>The world&apos;s hall of fame</source>
        <translation>El salón de la fama mundial</translation>
    </message>
    <message>
        <source>Reading the world&apos;s hall of fame...</source>
        <translation>Leyendo el salón de la fama mundial...</translation>
    </message>
    <message>
        <source>No game is in the world&apos;s hall yet.</source>
        <translation>Aún no hay partidas en el salón mundial.</translation>
    </message>
    <message>
        <source>Your best: %1.</source>
        <translation>Su mejor: %1.</translation>
    </message>
    <message>
        <source>The world&apos;s hall of fame cannot be reached.</source>
        <translation>No se puede llegar al salón de la fama mundial.</translation>
    </message>
    <message>
        <source>The world&apos;s hall of fame answered %1.</source>
        <translation>El salón de la fama mundial respondió %1.</translation>
    </message>
    <message>
        <source>%1: this is not a player&apos;s key</source>
        <translation>%1: esto no es una clave de jugador</translation>
    </message>
    <message>
        <source>The system gave no random numbers for the player&apos;s key.</source>
        <translation>El sistema no dio números aleatorios para la clave del jugador.</translation>
    </message>
    <message>
        <source>%1: the player&apos;s key could not be kept</source>
        <translation>%1: no se pudo guardar la clave del jugador</translation>
    </message>
    <message>
        <source>The hall&apos;s address must begin with http:// or https://.</source>
        <translation>La dirección del salón debe empezar por http:// o https://.</translation>
    </message>
    <message>
        <source>Too many games wait for the world&apos;s hall of fame: this one is not sent.</source>
        <translation>Demasiadas partidas esperan al salón mundial: esta no se envía.</translation>
    </message>
    <message>
        <source>The world&apos;s hall of fame refused a game: %1</source>
        <translation>El salón de la fama mundial rechazó una partida: %1</translation>
    </message>
    <message>
        <source>No address is set for the world&apos;s hall of fame.</source>
        <translation>No hay dirección para el salón de la fama mundial.</translation>
    </message>
    <message>
        <source>The world&apos;s hall of fame sent a page that cannot be read.</source>
        <translation>El salón de la fama mundial envió una página ilegible.</translation>
    </message>
    <message>
        <source>This row has no replay the hall can send.</source>
        <translation>Esta fila no tiene grabación que el salón pueda enviar.</translation>
    </message>
    <message>
        <source>This ghost cannot be raced: %1</source>
        <translation>No se puede correr contra este fantasma: %1</translation>
    </message>
    <message>
        <source>This replay cannot be watched: %1</source>
        <translation>No se puede ver esta grabación: %1</translation>
    </message>
    <message>
        <source>The ghost races you from the next Start Game on.</source>
        <translation>El fantasma corre contra usted desde la próxima partida.</translation>
    </message>
    <message>
        <source>The ghost is cleared: the next game is yours alone.</source>
        <translation>El fantasma se ha quitado: la próxima partida es solo suya.</translation>
    </message>
    <message>
        <source>The race link to the last game is copied.</source>
        <translation>El enlace de carrera a la última partida está copiado.</translation>
    </message>
    <message>
        <source>This link&apos;s ghost cannot be raced: %1.</source>
        <translation>No se puede correr contra el fantasma de este enlace: %1.</translation>
    </message>
    <message>
        <source>This link&apos;s ghost is damaged.</source>
        <translation>El fantasma de este enlace está dañado.</translation>
    </message>
    <message>
        <source>too big for a replay: more than %1 bytes</source>
        <translation>demasiado grande para una grabación: más de %1 bytes</translation>
    </message>
    <message>
        <source>This replay cannot be watched: %1.</source>
        <translation>No se puede ver esta grabación: %1.</translation>
    </message>
    <message>
        <source>The hall of fame will not keep this game: %1.</source>
        <translation>El salón de la fama no guardará esta partida: %1.</translation>
    </message>
    <message>
        <source>not checked yet</source>
        <translation>aún sin comprobar</translation>
    </message>
    <message>
        <source>A game of zUMbRAX: %1 points.</source>
        <translation>Una partida de zUMbRAX: %1 puntos.</translation>
    </message>
    <message>
        <source>The link to the last game is copied.</source>
        <translation>El enlace a la última partida está copiado.</translation>
    </message>
    <message>
        <source>This link&apos;s replay cannot be watched: %1.</source>
        <translation>No se puede ver la grabación de este enlace: %1.</translation>
    </message>
    <message>
        <source>This link&apos;s replay is damaged.</source>
        <translation>La grabación de este enlace está dañada.</translation>
    </message>
    <message>
        <source>A new version of zUMbRAX is ready.</source>
        <translation>Una nueva versión de zUMbRAX está lista.</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Recargar</translation>
    </message>
    <message>
        <source>Steer</source>
        <translation>Dirigir</translation>
    </message>
    <message>
        <source>or the arrows</source>
        <translation>o las flechas</translation>
    </message>
    <message>
        <source>Start Game</source>
        <translation>Iniciar partida</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pausa</translation>
    </message>
    <message>
        <source>Sound on/off</source>
        <translation>Sonido sí/no</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>How to Play</source>
        <translation>Cómo jugar</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>(or Ctrl with S, P, M, H, L, A)</source>
        <translation>(o Ctrl con S, P, M, H, L, A)</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Arriba</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Izquierda</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Derecha</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Abajo</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Jugar</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>Sonido</translation>
    </message>
    <message>
        <source>Maze</source>
        <translation>Laberinto</translation>
    </message>
    <message>
        <source>Message board</source>
        <translation>Panel de mensajes</translation>
    </message>
    <message>
        <source>Message board: %1</source>
        <translation>Panel de mensajes: %1</translation>
    </message>
</context>
</TS>
