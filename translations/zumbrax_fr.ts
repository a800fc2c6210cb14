<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="en">
<context>
    <name>zumbrax</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>&amp;Start Game</source>
        <translation>&amp;Nouvelle partie</translation>
    </message>
    <message>
        <source>&amp;Pause</source>
        <translation>&amp;Pause</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>&amp;Game</source>
        <translation>&amp;Jeu</translation>
    </message>
    <message>
        <source>Watch &amp;Last Game</source>
        <translation>Revoir la &amp;dernière partie</translation>
    </message>
    <message>
        <source>&amp;Watch Replay...</source>
        <translation>&amp;Regarder un enregistrement...</translation>
    </message>
    <message>
        <source>&amp;Save Last Game As...</source>
        <translation>&amp;Enregistrer la dernière partie sous...</translation>
    </message>
    <message>
        <source>Watch &amp;Demo</source>
        <translation>Regarder la dé&amp;mo</translation>
    </message>
    <message>
        <source>&amp;Hall of Fame...</source>
        <translation>&amp;Panthéon...</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Affichage</translation>
    </message>
    <message>
        <source>Zoom &amp;In</source>
        <translation>Zoom &amp;avant</translation>
    </message>
    <message>
        <source>Zoom &amp;Out</source>
        <translation>Zoom a&amp;rrière</translation>
    </message>
    <message>
        <source>&amp;Actual Size</source>
        <translation>&amp;Taille réelle</translation>
    </message>
    <message>
        <source>&amp;Full Screen</source>
        <translation>&amp;Plein écran</translation>
    </message>
    <message>
        <source>&amp;Sound</source>
        <translation>&amp;Son</translation>
    </message>
    <message>
        <source>&amp;Language</source>
        <translation>&amp;Langue</translation>
    </message>
    <message>
        <source>&amp;System Language</source>
        <translation>Langue du &amp;système</translation>
    </message>
    <message>
        <source>&amp;Preferences...</source>
        <translation>Pré&amp;férences...</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>Ai&amp;de</translation>
    </message>
    <message>
        <source>How to P&amp;lay</source>
        <translation>&amp;Comment jouer</translation>
    </message>
    <message>
        <source>&amp;About ...</source>
        <translation>À &amp;propos ...</translation>
    </message>
    <message>
        <source>Really quit?</source>
        <translation>Vraiment quitter ?</translation>
    </message>
    <message>
        <source>Quit without saving?</source>
        <translation>Quitter sans enregistrer ?</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirmation</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Non</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Unable to write to %1: %2</source>
        <translation>Impossible d’écrire dans %1 : %2</translation>
    </message>
    <message>
        <source>This replay %1.</source>
        <translation>Cet enregistrement est incohérent : %1.</translation>
    </message>
    <message>
        <source>No game has been played yet.</source>
        <translation>Aucune partie n’a encore été jouée.</translation>
    </message>
    <message>
        <source>Hall of Fame</source>
        <translation>Panthéon</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Score</source>
        <translation>Score</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>Niveau</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>HALL OF FAME</source>
        <translation>PANTHÉON</translation>
    </message>
    <message>
        <source>World</source>
        <translation>Monde</translation>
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
        <translation>Envoyer mes parties au panthéon mondial</translation>
    </message>
    <message>
        <source>WORLD HALL OF FAME</source>
        <translation>PANTHÉON MONDIAL</translation>
    </message>
    <message>
        <source>Your game earns a place in the hall of fame. Your name:</source>
        <translation>Votre partie entre au panthéon. Votre nom :</translation>
    </message>
    <message>
        <source>Watch</source>
        <translation>Voir</translation>
    </message>
    <message>
        <source>Watch Replay</source>
        <translation>Regarder un enregistrement</translation>
    </message>
    <message>
        <source>Save Last Game As</source>
        <translation>Enregistrer la dernière partie sous</translation>
    </message>
    <message>
        <source>zUMbRAX replays (*.zumbrax-replay)</source>
        <translation>Enregistrements zUMbRAX (*.zumbrax-replay)</translation>
    </message>
    <message>
        <source>No help file has been named.</source>
        <translation>Aucun fichier d’aide n’a été indiqué.</translation>
    </message>
    <message>
        <source>Unable to open the help file %1.</source>
        <translation>Impossible d’ouvrir le fichier d’aide %1.</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Erreur inconnue</translation>
    </message>
    <message>
        <source>About zUMbRAX ...</source>
        <translation>À propos de zUMbRAX ...</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Version&#xa0;:</translation>
    </message>
    <message>
        <source>32 bit</source>
        <translation>32 bits</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Time:</source>
        <translation>Temps&#xa0;:</translation>
    </message>
    <message>
        <source>Score:</source>
        <translation>Score&#xa0;:</translation>
    </message>
    <message>
        <source>Level:</source>
        <translation>Niveau&#xa0;:</translation>
    </message>
    <message>
        <source>Lives:</source>
        <translation>Vies&#xa0;:</translation>
    </message>
    <message>
        <source>Hi Score:</source>
        <translation>Record&#xa0;:</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Préférences</translation>
    </message>
    <message>
        <source>Steering keys</source>
        <translation>Touches de direction</translation>
    </message>
    <message>
        <source>Left:</source>
        <translation>Gauche&#xa0;:</translation>
    </message>
    <message>
        <source>Up:</source>
        <translation>Haut&#xa0;:</translation>
    </message>
    <message>
        <source>Right:</source>
        <translation>Droite&#xa0;:</translation>
    </message>
    <message>
        <source>Down:</source>
        <translation>Bas&#xa0;:</translation>
    </message>
    <message>
        <source>&amp;Defaults</source>
        <translation>&amp;Par défaut</translation>
    </message>
    <message>
        <source>Volume:</source>
        <translation>Volume&#xa0;:</translation>
    </message>
    <message>
        <source>&amp;Ask before Start Game drops a game</source>
        <translation>&amp;Demander avant que Nouvelle partie abandonne une partie</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Press a key</source>
        <translation>Une touche</translation>
    </message>
    <message>
        <source>Steering keys are pressed alone.</source>
        <translation>Les touches de direction s’utilisent seules.</translation>
    </message>
    <message>
        <source>%1 steers left already.</source>
        <translation>%1 dirige déjà vers la gauche.</translation>
    </message>
    <message>
        <source>%1 steers up already.</source>
        <translation>%1 dirige déjà vers le haut.</translation>
    </message>
    <message>
        <source>%1 steers right already.</source>
        <translation>%1 dirige déjà vers la droite.</translation>
    </message>
    <message>
        <source>%1 steers down already.</source>
        <translation>%1 dirige déjà vers le bas.</translation>
    </message>
    <message>
        <source>F11 switches full screen.</source>
        <translation>F11 bascule le plein écran.</translation>
    </message>
    <message>
        <source>Escape leaves full screen.</source>
        <translation>Échap quitte le plein écran.</translation>
    </message>
    <message>
        <source>The number pad steers already.</source>
        <translation>Le pavé numérique dirige déjà.</translation>
    </message>
    <message>
        <source>This key cannot steer.</source>
        <translation>Cette touche ne peut pas diriger.</translation>
    </message>
    <message>
        <source>Drop the game in play and start a new one?</source>
        <translation>Abandonner la partie en cours et en commencer une nouvelle ?</translation>
    </message>
    <message>
        <source>&amp;Copy Link</source>
        <translation>&amp;Copier le lien</translation>
    </message>
    <message>
        <source>Sh&amp;are...</source>
        <translation>Par&amp;tager...</translation>
    </message>
    <message>
        <source>&amp;Race Ghost</source>
        <translation>&amp;Course contre un fantôme</translation>
    </message>
    <message>
        <source>Race My &amp;Best</source>
        <translation>Contre mon &amp;meilleur score</translation>
    </message>
    <message>
        <source>Race a &amp;Hall of Fame Row...</source>
        <translation>Contre une ligne du &amp;Panthéon...</translation>
    </message>
    <message>
        <source>Race a Replay &amp;File...</source>
        <translation>Contre un &amp;fichier d&apos;enregistrement...</translation>
    </message>
    <message>
        <source>&amp;Clear Ghost</source>
        <translation>&amp;Retirer le fantôme</translation>
    </message>
    <message>
        <source>Ghost:</source>
        <translation>Fantôme&#xa0;:</translation>
    </message>
    <message>
        <source>Race a Replay File</source>
        <translation>Course contre un fichier d’enregistrement</translation>
    </message>
    <message>
        <source>Copy &amp;Race Link</source>
        <translation>Copier le lien de &amp;course</translation>
    </message>
    <message>
        <source>This ghost ran on other mazes (%1; this game&apos;s are %2).</source>
        <translation>Ce fantôme a couru sur d’autres labyrinthes (%1&#xa0;; ceux de ce jeu sont %2).</translation>
    </message>
    <message>
        <source>This replay holds no game to race.</source>
        <translation>Cet enregistrement ne contient aucune partie à affronter.</translation>
    </message>
    <message>
        <source>AHEAD BY %1!</source>
        <translation>%1 D&apos;AVANCE !</translation>
    </message>
    <message>
        <source>BEHIND BY %1!</source>
        <translation>%1 DE RETARD !</translation>
    </message>
    <message>
        <source>NECK AND NECK!</source>
        <translation>COUDE A COUDE !</translation>
    </message>
    <message>
        <source>YOU WIN BY %1!</source>
        <translation>VICTOIRE DE %1 !</translation>
    </message>
    <message>
        <source>GHOST WINS BY %1</source>
        <translation>DEFAITE DE %1</translation>
    </message>
    <message>
        <source>A DEAD HEAT!</source>
        <translation>EGALITE PARFAITE !</translation>
    </message>
    <message>
        <source>This ghost cannot be raced: %1.</source>
        <translation>Impossible de courir contre ce fantôme&#xa0;: %1.</translation>
    </message>
    <message>
        <source>The hall of fame holds no game to race yet.</source>
        <translation>Le Panthéon ne contient encore aucune partie à affronter.</translation>
    </message>
    <message>
        <source>Race</source>
        <translation>Défier</translation>
    </message>
    <message>
        <source>The world&apos;s hall of fame</source>
        <translation>Le panthéon mondial</translation>
    </message>
    <message>
        <source>Reading the world&apos;s hall of fame...</source>
        <translation>Lecture du panthéon mondial...</translation>
    </message>
    <message>
        <source>No game is in the world&apos;s hall yet.</source>
        <translation>Aucune partie au panthéon mondial pour l’instant.</translation>
    </message>
    <message>
        <source>Your best: %1.</source>
        <translation>Votre meilleur&#xa0;: %1.</translation>
    </message>
    <message>
        <source>The world&apos;s hall of fame cannot be reached.</source>
        <translation>Le panthéon mondial est injoignable.</translation>
    </message>
    <message>
        <source>The world&apos;s hall of fame answered %1.</source>
        <translation>Le panthéon mondial a répondu %1.</translation>
    </message>
    <message>
        <source>%1: this is not a player&apos;s key</source>
        <translation>%1&#xa0;: ce n’est pas une clé de joueur</translation>
    </message>
    <message>
        <source>The system gave no random numbers for the player&apos;s key.</source>
        <translation>Le système n’a fourni aucun nombre aléatoire pour la clé du joueur.</translation>
    </message>
    <message>
        <source>%1: the player&apos;s key could not be kept</source>
        <translation>%1&#xa0;: la clé du joueur n’a pas pu être gardée</translation>
    </message>
    <message>
        <source>The hall&apos;s address must begin with http:// or https://.</source>
        <translation>L’adresse du panthéon doit commencer par http:// ou https://.</translation>
    </message>
    <message>
        <source>Too many games wait for the world&apos;s hall of fame: this one is not sent.</source>
        <translation>Trop de parties attendent le panthéon mondial&#xa0;: celle-ci n’est pas envoyée.</translation>
    </message>
    <message>
        <source>The world&apos;s hall of fame refused a game: %1</source>
        <translation>Le panthéon mondial a refusé une partie&#xa0;: %1</translation>
    </message>
    <message>
        <source>No address is set for the world&apos;s hall of fame.</source>
        <translation>Aucune adresse n’est définie pour le panthéon mondial.</translation>
    </message>
    <message>
        <source>The world&apos;s hall of fame sent a page that cannot be read.</source>
        <translation>Le panthéon mondial a envoyé une page illisible.</translation>
    </message>
    <message>
        <source>This row has no replay the hall can send.</source>
        <translation>Le Panthéon n’a aucun enregistrement à envoyer pour cette ligne.</translation>
    </message>
    <message>
        <source>This ghost cannot be raced: %1</source>
        <translation>Impossible d’affronter ce fantôme&#xa0;: %1</translation>
    </message>
    <message>
        <source>This replay cannot be watched: %1</source>
        <translation>Impossible de regarder cet enregistrement&#xa0;: %1</translation>
    </message>
    <message>
        <source>The ghost races you from the next Start Game on.</source>
        <translation>Le fantôme vous affronte dès la prochaine partie.</translation>
    </message>
    <message>
        <source>The ghost is cleared: the next game is yours alone.</source>
        <translation>Le fantôme est retiré&#xa0;: la prochaine partie est à vous seul.</translation>
    </message>
    <message>
        <source>The race link to the last game is copied.</source>
        <translation>Le lien de course vers la dernière partie est copié.</translation>
    </message>
    <message>
        <source>This link&apos;s ghost cannot be raced: %1.</source>
        <translation>Impossible d’affronter le fantôme de ce lien&#xa0;: %1.</translation>
    </message>
    <message>
        <source>This link&apos;s ghost is damaged.</source>
        <translation>Le fantôme de ce lien est abîmé.</translation>
    </message>
    <message>
        <source>too big for a replay: more than %1 bytes</source>
        <translation>trop gros pour un enregistrement&#xa0;: plus de %1 octets</translation>
    </message>
    <message>
        <source>This replay cannot be watched: %1.</source>
        <translation>Impossible de regarder cet enregistrement&#xa0;: %1.</translation>
    </message>
    <message>
        <source>The hall of fame will not keep this game: %1.</source>
        <translation>Le Panthéon ne gardera pas cette partie&#xa0;: %1.</translation>
    </message>
    <message>
        <source>not checked yet</source>
        <translation>pas encore vérifié</translation>
    </message>
    <message>
        <source>A game of zUMbRAX: %1 points.</source>
        <translation>Une partie de zUMbRAX&#xa0;: %1 points.</translation>
    </message>
    <message>
        <source>The link to the last game is copied.</source>
        <translation>Le lien vers la dernière partie est copié.</translation>
    </message>
    <message>
        <source>This link&apos;s replay cannot be watched: %1.</source>
        <translation>Impossible de regarder l’enregistrement de ce lien&#xa0;: %1.</translation>
    </message>
    <message>
        <source>This link&apos;s replay is damaged.</source>
        <translation>L’enregistrement de ce lien est abîmé.</translation>
    </message>
    <message>
        <source>A new version of zUMbRAX is ready.</source>
        <translation>Une nouvelle version de zUMbRAX est prête.</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Recharger</translation>
    </message>
    <message>
        <source>Steer</source>
        <translation>Diriger</translation>
    </message>
    <message>
        <source>or the arrows</source>
        <translation>ou les flèches</translation>
    </message>
    <message>
        <source>Start Game</source>
        <translation>Nouvelle partie</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Sound on/off</source>
        <translation>Son oui/non</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>How to Play</source>
        <translation>Comment jouer</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>(or Ctrl with S, P, M, H, L, A)</source>
        <translation>(ou Ctrl avec S, P, M, H, L, A)</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Haut</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Gauche</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Droite</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Bas</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Jouer</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>Son</translation>
    </message>
    <message>
        <source>Maze</source>
        <translation>Labyrinthe</translation>
    </message>
    <message>
        <source>Message board</source>
        <translation>Panneau de messages</translation>
    </message>
    <message>
        <source>Message board: %1</source>
        <translation>Panneau de messages&#xa0;: %1</translation>
    </message>
</context>
</TS>
