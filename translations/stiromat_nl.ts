<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="nl" sourcelanguage="en">
<context>
    <name>Board</name>
    <message>
        <source>simavr cannot make an ATmega328P</source>
        <translation>simavr kan geen ATmega328P maken</translation>
    </message>
    <message>
        <source>simavr cannot start an ATmega328P</source>
        <translation>simavr kan de ATmega328P niet starten</translation>
    </message>
    <message>
        <source>the emulated board cannot make its event descriptor: %1</source>
        <translation>het geëmuleerde bord kan zijn eventdescriptor niet maken: %1</translation>
    </message>
</context>
<context>
    <name>BoardBridge</name>
    <message>
        <source>the firmware halted: it sleeps with interrupts off, and only a reset wakes it</source>
        <translation>de firmware staat stil: ze slaapt met onderbrekingen uit, en alleen een reset wekt haar</translation>
    </message>
    <message>
        <source>the firmware crashed: simavr stopped it, for example after a jump past the program</source>
        <translation>de firmware is vastgelopen: simavr heeft haar gestopt, bijvoorbeeld na een sprong voorbij het programma</translation>
    </message>
    <message>
        <source>reset: a client came</source>
        <translation>reset: er kwam een client</translation>
    </message>
    <message>
        <source>reset: the client left</source>
        <translation>reset: de client is weg</translation>
    </message>
    <message>
        <source>the client took %1 of %2 bytes; the rest is lost</source>
        <translation>de client nam %1 van %2 bytes aan; de rest is verloren</translation>
    </message>
    <message>
        <source>the emulated board fell more than %1 ms behind the clock and runs slower than a real one; the machine is too busy</source>
        <translation>het geëmuleerde bord liep meer dan %1 ms achter op de klok en loopt trager dan een echt bord; de computer heeft het te druk</translation>
    </message>
</context>
<context>
    <name>BoardChange</name>
    <message>
        <source>buzzer on</source>
        <translation>zoemer aan</translation>
    </message>
    <message>
        <source>buzzer off</source>
        <translation>zoemer uit</translation>
    </message>
    <message>
        <source>%1 off</source>
        <translation>%1 uit</translation>
    </message>
    <message>
        <source>%1 on</source>
        <translation>%1 aan</translation>
    </message>
    <message>
        <source>%1 on forwards</source>
        <translation>%1 aan, vooruit</translation>
    </message>
    <message>
        <source>%1 on backwards</source>
        <translation>%1 aan, achteruit</translation>
    </message>
</context>
<context>
    <name>BoardCodes</name>
    <message>
        <source>Keep your result</source>
        <translation>Bewaar je uitslag</translation>
    </message>
</context>
<context>
    <name>BoardKey</name>
    <message>
        <source>%1 holds no key; remove it to have one made anew</source>
        <translation>%1 bevat geen sleutel; verwijder het bestand, dan wordt er een nieuwe gemaakt</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>kan %1 niet lezen: %2</translation>
    </message>
    <message>
        <source>cannot make %1: %2</source>
        <translation>kan %1 niet maken: %2</translation>
    </message>
    <message>
        <source>there is no folder for the key of run pages&apos; addresses: neither XDG_STATE_HOME nor HOME is set</source>
        <translation>er is geen map voor de sleutel van de adressen van de rittenpagina&apos;s: XDG_STATE_HOME noch HOME is gezet</translation>
    </message>
</context>
<context>
    <name>BoardView</name>
    <message>
        <source>1 more shares place %1</source>
        <translation>Nog 1 rit deelt plaats %1</translation>
    </message>
    <message>
        <source>%1 more share place %2</source>
        <translation>Nog %1 ritten delen plaats %2</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>1 point</source>
        <translation>1 strafpunt</translation>
    </message>
    <message>
        <source>%1 points</source>
        <translation>%1 strafpunten</translation>
    </message>
    <message>
        <source>finished</source>
        <translation>gefinisht</translation>
    </message>
    <message>
        <source>stopped</source>
        <translation>gestopt</translation>
    </message>
</context>
<context>
    <name>BoardWindow</name>
    <message>
        <source>Top scores</source>
        <translation>Topscores</translation>
    </message>
    <message>
        <source>No scores yet</source>
        <translation>Nog geen scores</translation>
    </message>
    <message>
        <source>Stiromat-Orn · Top scores</source>
        <translation>Stiromat-Orn · Topscores</translation>
    </message>
</context>
<context>
    <name>BrickSim</name>
    <message>
        <source>warning: listening on %1, which is not loopback: anyone who can reach that address can drive the model</source>
        <translation>waarschuwing: luistert op %1, dat geen loopback is: iedereen die dat adres kan bereiken, kan het model besturen</translation>
    </message>
    <message>
        <source>Emulated board: %1</source>
        <translation>Geëmuleerd bord: %1</translation>
    </message>
    <message>
        <source>no display for the course window; start it with --headless to serve without one</source>
        <translation>geen beeldscherm voor het parcoursvenster; start met --headless om zonder te serveren</translation>
    </message>
</context>
<context>
    <name>BrickSimOptions</name>
    <message>
        <source>Serves the simulated model on its course as a brick that the game drives over TCP or a pseudo-terminal, with the course window beside it; with --board, the brick firmware on an emulated Arduino Uno drives the model.</source>
        <translation>Biedt het gesimuleerde model op zijn parcours aan als een brick die het spel over TCP of een pseudoterminal bestuurt, met het parcoursvenster ernaast; met --board bestuurt de brickfirmware op een geëmuleerde Arduino Uno het model.</translation>
    </message>
    <message>
        <source>ADDRESS</source>
        <translation>ADRES</translation>
    </message>
    <message>
        <source>FILE</source>
        <translation>BESTAND</translation>
    </message>
    <message>
        <source>PATH</source>
        <translation>PAD</translation>
    </message>
    <message>
        <source>Serve over TCP at [HOST:]PORT (the default: 127.0.0.1:5055; a PORT alone means loopback, port 0 any free one). Another address than loopback lets anyone who can reach it drive the model.</source>
        <translation>Serveer over TCP op [HOST:]POORT (standaard: 127.0.0.1:5055; een POORT alleen betekent loopback, poort 0 een willekeurige vrije). Met een ander adres dan loopback kan iedereen die het bereikt het model besturen.</translation>
    </message>
    <message>
        <source>Serve over a new pseudo-terminal instead, and print its device path.</source>
        <translation>Serveer in plaats daarvan over een nieuwe pseudoterminal en toon het apparaatpad ervan.</translation>
    </message>
    <message>
        <source>Run the Uno firmware image %1 (Intel HEX) on an emulated ATmega328P whose pins drive the model; each client resets it.</source>
        <translation>Draai het Uno-firmwarebeeld %1 (Intel HEX) op een geëmuleerde ATmega328P waarvan de pinnen het model besturen; elke client reset hem.</translation>
    </message>
    <message>
        <source>Drive the course drawn in %1.png and %1.txt, or a sample course by its name.</source>
        <translation>Rij het parcours dat in %1.png en %1.txt getekend is, of een voorbeeldparcours bij zijn naam.</translation>
    </message>
    <message>
        <source>Show no course window and need no display.</source>
        <translation>Toon geen parcoursvenster en heb geen beeldscherm nodig.</translation>
    </message>
    <message>
        <source>Log each request to standard error; with --board, each line either way and each change of an output, with the emulated time.</source>
        <translation>Schrijf elk verzoek naar de standaardfoutuitvoer; met --board elke regel in beide richtingen en elke wijziging van een uitgang, met de geëmuleerde tijd.</translation>
    </message>
    <message>
        <source>The course when --course is not given.</source>
        <translation>Het parcours als --course niet gegeven is.</translation>
    </message>
    <message>
        <source>The X display for the course window (or WAYLAND_DISPLAY, or QT_QPA_PLATFORM); without one, serve --headless.</source>
        <translation>Het X-beeldscherm voor het parcoursvenster (of WAYLAND_DISPLAY, of QT_QPA_PLATFORM); zonder beeldscherm: serveer met --headless.</translation>
    </message>
    <message>
        <source>--board needs a firmware image</source>
        <translation>--board heeft een firmwarebeeld nodig</translation>
    </message>
    <message>
        <source>--pty and --listen cannot be used together</source>
        <translation>--pty en --listen gaan niet samen</translation>
    </message>
</context>
<context>
    <name>BrokerAddress</name>
    <message>
        <source>the broker is written mqtt://[USER@]HOST[:PORT] or mqtts://[USER@]HOST[:PORT]</source>
        <translation>de broker schrijf je als mqtt://[GEBRUIKER@]HOST[:POORT] of mqtts://[GEBRUIKER@]HOST[:POORT]</translation>
    </message>
    <message>
        <source>a password does not go on the command line: use STIROMAT_BROKER_PASSWORD or --broker-password-file FILE</source>
        <translation>een wachtwoord hoort niet op de opdrachtregel: gebruik STIROMAT_BROKER_PASSWORD of --broker-password-file BESTAND</translation>
    </message>
    <message>
        <source>the broker is written mqtt://[USER@]HOST[:PORT]; nothing may follow it</source>
        <translation>de broker schrijf je als mqtt://[GEBRUIKER@]HOST[:POORT]; daarna mag niets volgen</translation>
    </message>
    <message>
        <source>the broker&apos;s port must lie from 1 to 65535</source>
        <translation>de poort van de broker moet tussen 1 en 65535 liggen</translation>
    </message>
</context>
<context>
    <name>BrokerNotice</name>
    <message>
        <source>1 run is not yet on the scoreboard</source>
        <translation>1 rit staat nog niet op het scorebord</translation>
    </message>
    <message>
        <source>%1 runs are not yet on the scoreboard</source>
        <translation>%1 ritten staan nog niet op het scorebord</translation>
    </message>
    <message>
        <source>: its broker cannot be reached. They are kept and sent when it is back.</source>
        <translation>: de broker is niet bereikbaar. Ze blijven bewaard en gaan mee zodra hij terug is.</translation>
    </message>
    <message>
        <source>: its broker does not answer. They are kept and sent when it does.</source>
        <translation>: de broker antwoordt niet. Ze blijven bewaard en gaan mee zodra hij antwoordt.</translation>
    </message>
    <message>
        <source>1 run in this event record was taken under another station&apos;s name: it stays in this station&apos;s record and its export, not on the scoreboard.</source>
        <translation>1 rit in dit evenementenregister is gereden onder de naam van een ander station: die blijft in het bestand en de export van dit station, niet op het scorebord.</translation>
    </message>
    <message>
        <source>%1 runs in this event record were taken under another station&apos;s name: they stay in this station&apos;s record and its export, not on the scoreboard.</source>
        <translation>%1 ritten in dit evenementenregister zijn gereden onder de naam van een ander station: die blijven in het bestand en de export van dit station, niet op het scorebord.</translation>
    </message>
    <message>
        <source>The scoreboard does not accept this station (broker user %2): %1. Check the station&apos;s user name and password; the runs are kept and sent once it does.</source>
        <translation>Het scorebord neemt dit station niet aan (brokergebruiker %2): %1. Controleer de gebruikersnaam en het wachtwoord van het station; de ritten blijven bewaard en gaan mee zodra het lukt.</translation>
    </message>
    <message>
        <source>Another station is on the scoreboard&apos;s broker as %1, so this one gave way and sends no runs; they are kept in its record. Give each station a name of its own (--station) and start this one again.</source>
        <translation>Er is al een ander station als %1 op de broker van het scorebord, dus dit station heeft plaatsgemaakt en stuurt geen ritten; die blijven in zijn register bewaard. Geef elk station een eigen naam (--station) en start dit station opnieuw.</translation>
    </message>
    <message>
        <source>No run can be sent to the scoreboard: the event record cannot be read (%1). They are sent once it can.</source>
        <translation>Er kan geen rit naar het scorebord: het evenementenregister is niet te lezen (%1). Ze gaan mee zodra het weer kan.</translation>
    </message>
    <message>
        <source>The scoreboard&apos;s broker refuses this station&apos;s runs (%1): sent as station %2, broker user %3, event %4. The broker must know that station, user and event name (--station, --broker, --event-name); the runs are kept and sent once it takes them.</source>
        <translation>De broker van het scorebord weigert de ritten van dit station (%1): verstuurd als station %2, brokergebruiker %3, evenement %4. De broker moet dat station, die gebruiker en die evenementnaam kennen (--station, --broker, --event-name); de ritten blijven bewaard en gaan mee zodra hij ze aanneemt.</translation>
    </message>
    <message>
        <source>This station is %1 in the event record but logs on to the broker as %2: the broker takes a station&apos;s runs only under its own user&apos;s name.</source>
        <translation>Dit station heet %1 in het evenementenregister maar meldt zich bij de broker aan als %2: de broker neemt de ritten van een station alleen aan onder de naam van zijn eigen gebruiker.</translation>
    </message>
</context>
<context>
    <name>BrokerOptions</name>
    <message>
        <source>The event&apos;s MQTT broker, mqtt://[USER@]HOST[:PORT] or mqtts://… for TLS, through which the stations&apos; finished runs reach one scoreboard.</source>
        <translation>De MQTT-broker van het evenement, mqtt://[GEBRUIKER@]HOST[:POORT] of mqtts://… voor TLS, waarlangs de gereden ritten van alle stations één scorebord bereiken.</translation>
    </message>
    <message>
        <source>The event&apos;s name on the broker (default: event).</source>
        <translation>De naam van het evenement op de broker (standaard: event).</translation>
    </message>
    <message>
        <source>Read the broker password from the first line of FILE.</source>
        <translation>Lees het wachtwoord voor de broker uit de eerste regel van FILE.</translation>
    </message>
    <message>
        <source>The certificate authority that signed an mqtts:// broker&apos;s certificate (default: the system&apos;s).</source>
        <translation>De certificaatautoriteit die het certificaat van een mqtts://-broker ondertekende (standaard: die van het systeem).</translation>
    </message>
    <message>
        <source>--%1 goes with --broker URL</source>
        <translation>--%1 hoort bij --broker URL</translation>
    </message>
    <message>
        <source>--broker-password-file: %1 cannot be read</source>
        <translation>--broker-password-file: %1 is niet te lezen</translation>
    </message>
    <message>
        <source>--broker-ca goes with an mqtts:// broker</source>
        <translation>--broker-ca hoort bij een mqtts://-broker</translation>
    </message>
    <message>
        <source>--broker-ca: %1 does not exist</source>
        <translation>--broker-ca: %1 bestaat niet</translation>
    </message>
    <message>
        <source>--event-name needs a name of %1</source>
        <translation>--event-name wil een naam van %1</translation>
    </message>
    <message>
        <source>--broker needs a user (mqtt://USER@HOST) of %1</source>
        <translation>--broker wil een gebruiker (mqtt://GEBRUIKER@HOST) van %1</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Show this help and end.</source>
        <translation>Toon deze hulp en stop.</translation>
    </message>
    <message>
        <source>Show the version and end.</source>
        <translation>Toon de versie en stop.</translation>
    </message>
    <message>
        <source>Unexpected argument &apos;%1&apos;.</source>
        <translation>Onverwacht argument &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>Try &apos;%1 --help&apos; for more.</source>
        <translation>Probeer &apos;%1 --help&apos; voor meer.</translation>
    </message>
    <message>
        <source>Options:</source>
        <translation>Opties:</translation>
    </message>
    <message>
        <source>Environment:</source>
        <translation>Omgeving:</translation>
    </message>
    <message>
        <source>Usage: %1</source>
        <translation>Gebruik: %1</translation>
    </message>
</context>
<context>
    <name>CourseFile</name>
    <message>
        <source>%1: write decimals with a point, not a comma: %2 instead of %3</source>
        <translation>%1: schrijf decimalen met een punt, niet met een komma: %2 in plaats van %3</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>kan %1 niet lezen: %2</translation>
    </message>
    <message>
        <source>%1 is too big to be a course text</source>
        <translation>%1 is te groot voor een parcourstekst</translation>
    </message>
    <message>
        <source>%1 line %2</source>
        <translation>%1 regel %2</translation>
    </message>
    <message>
        <source>start needs X Y HEADING</source>
        <translation>start vraagt X Y RICHTING</translation>
    </message>
    <message>
        <source>finish needs X Y WIDTH HEIGHT</source>
        <translation>finish vraagt X Y BREEDTE HOOGTE</translation>
    </message>
    <message>
        <source>%1: unknown keyword %2</source>
        <translation>%1: onbekend sleutelwoord %2</translation>
    </message>
    <message>
        <source>%1 must give both start and finish</source>
        <translation>%1 moet zowel start als finish geven</translation>
    </message>
    <message>
        <source>%1 is not a PNG image</source>
        <translation>%1 is geen PNG-afbeelding</translation>
    </message>
    <message>
        <source>%1 is bigger than %2 pixels on a side</source>
        <translation>%1 is groter dan %2 pixels per zijde</translation>
    </message>
    <message>
        <source>course %1: warning: the model starts off the track: the floor at %2 %3 is %4 percent bright, darker than %5, where penalty points begin; move the start onto the light track</source>
        <translation>parcours %1: waarschuwing: het model start naast de baan: de vloer op %2 %3 is %4 procent licht, donkerder dan %5, waar de strafpunten beginnen; zet de start op de lichte baan</translation>
    </message>
    <message>
        <source>the floor must be %1 to %2 cm on each side</source>
        <translation>de vloer moet aan elke zijde %1 tot %2 cm zijn</translation>
    </message>
    <message>
        <source>the floor has the wrong number of cells</source>
        <translation>de vloer heeft het verkeerde aantal vakjes</translation>
    </message>
    <message>
        <source>a floor cell is brighter than 100 percent</source>
        <translation>een vloervakje is lichter dan 100 procent</translation>
    </message>
    <message>
        <source>the start lies off the floor</source>
        <translation>de start ligt buiten de vloer</translation>
    </message>
    <message>
        <source>the finish gate must be wider and higher than 0 cm, not %1 by %2</source>
        <translation>de finishpoort moet breder en hoger zijn dan 0 cm, niet %1 bij %2</translation>
    </message>
    <message>
        <source>the finish gate does not lie on the floor</source>
        <translation>de finishpoort ligt niet op de vloer</translation>
    </message>
    <message>
        <source>the start lies in the finish gate</source>
        <translation>de start ligt in de finishpoort</translation>
    </message>
    <message>
        <source>course %1: %2</source>
        <translation>parcours %1: %2</translation>
    </message>
    <message>
        <source>%1; driving the default course instead</source>
        <translation>%1; in plaats daarvan wordt het standaardparcours gereden</translation>
    </message>
</context>
<context>
    <name>CourseWindow</name>
    <message>
        <source>A (right wheel): off, backwards</source>
        <translation>A (rechterwiel): uit, achteruit</translation>
    </message>
    <message>
        <source>A (right wheel): off, forwards</source>
        <translation>A (rechterwiel): uit, vooruit</translation>
    </message>
    <message>
        <source>A (right wheel): on, backwards</source>
        <translation>A (rechterwiel): aan, achteruit</translation>
    </message>
    <message>
        <source>A (right wheel): on, forwards</source>
        <translation>A (rechterwiel): aan, vooruit</translation>
    </message>
    <message>
        <source>B (left wheel): off, backwards</source>
        <translation>B (linkerwiel): uit, achteruit</translation>
    </message>
    <message>
        <source>B (left wheel): off, forwards</source>
        <translation>B (linkerwiel): uit, vooruit</translation>
    </message>
    <message>
        <source>B (left wheel): on, backwards</source>
        <translation>B (linkerwiel): aan, achteruit</translation>
    </message>
    <message>
        <source>B (left wheel): on, forwards</source>
        <translation>B (linkerwiel): aan, vooruit</translation>
    </message>
    <message>
        <source>C (lamp): off</source>
        <translation>C (lamp): uit</translation>
    </message>
    <message>
        <source>C (lamp): on</source>
        <translation>C (lamp): aan</translation>
    </message>
    <message>
        <source>Stiromat-Orn course</source>
        <translation>Stiromat-Orn parcours</translation>
    </message>
    <message>
        <source>Back to start</source>
        <translation>Naar start</translation>
    </message>
    <message>
        <source>No link to the brick</source>
        <translation>Geen verbinding met de brick</translation>
    </message>
    <message>
        <source>Last polls: 0: %1  1: %2  2: %3</source>
        <translation>Laatst gelezen: 0: %1  1: %2  2: %3</translation>
    </message>
    <message>
        <source>Watchdog stopped the motors</source>
        <translation>Waakhond heeft de motoren gestopt</translation>
    </message>
    <message>
        <source>Watchdog: running</source>
        <translation>Waakhond: actief</translation>
    </message>
</context>
<context>
    <name>DesktopHelp</name>
    <message>
        <source>The help file %1 was not found.</source>
        <translation>Het hulpbestand %1 is niet gevonden.</translation>
    </message>
    <message>
        <source>No viewer could open the help file %1.</source>
        <translation>Geen enkel programma kon het hulpbestand %1 openen.</translation>
    </message>
</context>
<context>
    <name>DrivingBand</name>
    <message>
        <source>Now driving</source>
        <translation>Nu op de baan</translation>
    </message>
    <message>
        <source>%1 more driving</source>
        <translation>nog %1 op de baan</translation>
    </message>
</context>
<context>
    <name>Endpoints</name>
    <message>
        <source>cannot listen on %1: %2</source>
        <translation>kan niet luisteren op %1: %2</translation>
    </message>
    <message>
        <source>cannot make a socket: %1</source>
        <translation>kan geen socket maken: %1</translation>
    </message>
    <message>
        <source>cannot make a pseudo-terminal: %1</source>
        <translation>kan geen pseudoterminal maken: %1</translation>
    </message>
</context>
<context>
    <name>EventOptions</name>
    <message>
        <source>--event needs the name of the event record&apos;s file</source>
        <translation>--event heeft de naam van het bestand van het evenementenregister nodig</translation>
    </message>
    <message>
        <source>--station needs a name of %1</source>
        <translation>--station wil een naam van %1</translation>
    </message>
    <message>
        <source>this computer&apos;s host name &quot;%1&quot; is no station&apos;s name: give --station with a name of %2</source>
        <translation>de hostnaam van deze computer, &quot;%1&quot;, is geen naam voor een station: geef --station met een naam van %2</translation>
    </message>
    <message>
        <source>--station: &quot;%1&quot; is the scoreboard&apos;s user on the broker; name the station otherwise</source>
        <translation>--station: &quot;%1&quot; is de gebruiker van het scorebord op de broker; noem het station anders</translation>
    </message>
</context>
<context>
    <name>EventRecordHost</name>
    <message>
        <source>1 run was rescued when the game last ended before it could be saved in the event record %1.</source>
        <translation>1 rit is gered toen het spel de vorige keer eindigde voordat die in het evenementenregister %1 bewaard kon worden.</translation>
    </message>
    <message>
        <source>Take them into the record now? Not now, they stay in %1 and are offered again at the next start.</source>
        <translation>Nu in het register opnemen? Nu niet, dan blijven ze in %1 en worden ze bij de volgende start opnieuw aangeboden.</translation>
    </message>
    <message>
        <source>Take them in</source>
        <translation>Opnemen</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Nu niet</translation>
    </message>
    <message>
        <source>The rescued runs cannot be read: %1. The file is left where it is.</source>
        <translation>De geredde ritten kunnen niet gelezen worden: %1. Het bestand blijft waar het is.</translation>
    </message>
    <message>
        <source>The rescued runs cannot be taken into the record: %1. They stay in %2 and are offered again at the next start.</source>
        <translation>De geredde ritten kunnen niet in het register opgenomen worden: %1. Ze blijven in %2 en worden bij de volgende start opnieuw aangeboden.</translation>
    </message>
    <message>
        <source>%1 runs were rescued when the game last ended before they could be saved in the event record %2.</source>
        <translation>%1 ritten zijn gered toen het spel de vorige keer eindigde voordat ze in het evenementenregister %2 bewaard konden worden.</translation>
    </message>
    <message>
        <source>Rescued runs taken into the event record: %1 (%2 of them were in it already).</source>
        <translation>Geredde ritten opgenomen in het evenementenregister: %1 (%2 daarvan stonden er al in).</translation>
    </message>
    <message>
        <source>Runs not saved in the event record: %1, and there is no place for a rescue file (neither XDG_STATE_HOME nor HOME is set): they are lost.</source>
        <translation>Ritten niet bewaard in het evenementenregister: %1, en er is geen plaats voor een reddingsbestand (XDG_STATE_HOME noch HOME is gezet): ze zijn verloren.</translation>
    </message>
    <message>
        <source>Runs not saved in the event record: %1; they are kept in %2 and offered to the record at its next start.</source>
        <translation>Ritten niet bewaard in het evenementenregister: %1; ze staan in %2 en worden bij de volgende start aan het register aangeboden.</translation>
    </message>
    <message>
        <source>Runs kept neither in the event record nor in the rescue file: %1 (%2). They are lost.</source>
        <translation>Ritten die niet in het evenementenregister en ook niet in het reddingsbestand bewaard konden worden: %1 (%2). Ze zijn verloren.</translation>
    </message>
    <message>
        <source>%1. Its runs are in the record now; the file is offered again at the next start, and they are not added twice.</source>
        <translation>%1. De ritten staan nu in het register; het bestand wordt bij de volgende start opnieuw aangeboden, en ze worden niet dubbel toegevoegd.</translation>
    </message>
</context>
<context>
    <name>Export</name>
    <message>
        <source>will not write the export over the event record %1; name another file</source>
        <translation>schrijft de export niet over het evenementenregister %1 heen; noem een ander bestand</translation>
    </message>
</context>
<context>
    <name>FirmwareImage</name>
    <message>
        <source>ends without an end-of-file record; it may be cut short</source>
        <translation>eindigt zonder einde-bestandrecord; het is misschien afgebroken</translation>
    </message>
    <message>
        <source>not an Intel HEX record</source>
        <translation>geen Intel HEX-record</translation>
    </message>
    <message>
        <source>record length does not match its data</source>
        <translation>de recordlengte klopt niet met de gegevens</translation>
    </message>
    <message>
        <source>bad checksum</source>
        <translation>foute controlesom</translation>
    </message>
    <message>
        <source>unknown record type %1</source>
        <translation>onbekend recordtype %1</translation>
    </message>
    <message>
        <source>address record with %1 data bytes</source>
        <translation>adresrecord met %1 gegevensbytes</translation>
    </message>
    <message>
        <source>the image does not fit the ATmega328P&apos;s %1 bytes of flash (this record ends at byte %2)</source>
        <translation>het image past niet in de %1 bytes flash van de ATmega328P (dit record eindigt bij byte %2)</translation>
    </message>
    <message>
        <source>holds no program</source>
        <translation>bevat geen programma</translation>
    </message>
    <message>
        <source>line %1: %2</source>
        <translation>regel %1: %2</translation>
    </message>
    <message>
        <source>is a directory, not a firmware image</source>
        <translation>is een map, geen firmware-image</translation>
    </message>
    <message>
        <source>cannot open: %1</source>
        <translation>kan niet openen: %1</translation>
    </message>
</context>
<context>
    <name>Game</name>
    <message>
        <source>no display to show the game on (neither DISPLAY nor WAYLAND_DISPLAY is set)</source>
        <translation>geen beeldscherm om het spel op te tonen (DISPLAY noch WAYLAND_DISPLAY is gezet)</translation>
    </message>
    <message>
        <source>The brick-control library cannot be loaded: %1</source>
        <translation>De bibliotheek voor de brick kan niet geladen worden: %1</translation>
    </message>
</context>
<context>
    <name>GameOptions</name>
    <message>
        <source>Stiromat-Orn: a player types a name and address, presses Start and steers a motorised model with a joystick over a timed course. The model is a brick on the port that TARN_PORT names, or the built-in simulator with its course window.</source>
        <translation>Stiromat-Orn: een speler typt een naam en adres, drukt op Start en stuurt een gemotoriseerd model met een joystick over een parcours tegen de klok. Het model is een brick op de poort die TARN_PORT noemt, of de ingebouwde simulator met zijn parcoursvenster.</translation>
    </message>
    <message>
        <source>PATH</source>
        <translation>PAD</translation>
    </message>
    <message>
        <source>The course the built-in simulator drives: the one drawn in %1.png and %1.txt, or a sample course by its name.</source>
        <translation>Het parcours dat de ingebouwde simulator rijdt: dat wat in %1.png en %1.txt getekend is, of een voorbeeldparcours bij zijn naam.</translation>
    </message>
    <message>
        <source>Keep every finished run, with the name and address typed, in the event record %1 (an SQLite file, made when missing, readable by you only).</source>
        <translation>Bewaar elke gereden rit, met de getypte naam en het adres, in het evenementenregister %1 (een SQLite-bestand, aangemaakt als het ontbreekt, alleen door jou te lezen).</translation>
    </message>
    <message>
        <source>NAME</source>
        <translation>NAAM</translation>
    </message>
    <message>
        <source>The brick&apos;s port: sim (the default), tcp:HOST:PORT, serial:DEVICE[@BAUD] or firmata:DEVICE[@BAUD].</source>
        <translation>De poort van de brick: sim (standaard), tcp:HOST:POORT, serial:APPARAAT[@BAUD] of firmata:APPARAAT[@BAUD].</translation>
    </message>
    <message>
        <source>The course when --course is not given.</source>
        <translation>Het parcours als --course niet gegeven is.</translation>
    </message>
    <message>
        <source>The event record when --event is not given.</source>
        <translation>Het evenementenregister als --event niet gegeven is.</translation>
    </message>
    <message>
        <source>Qt&apos;s own options, such as -platform NAME, -display DISPLAY and -style STYLE, are handed on to Qt.</source>
        <translation>De eigen opties van Qt, zoals -platform NAAM, -display BEELDSCHERM en -style STIJL, gaan door naar Qt.</translation>
    </message>
    <message>
        <source>The broker&apos;s password for this station.</source>
        <translation>Het wachtwoord voor de broker van dit station.</translation>
    </message>
    <message>
        <source>This computer&apos;s name in the event record (default: the broker user that --broker names, else the host name).</source>
        <translation>De naam van deze computer in het evenementenregister (standaard: de brokergebruiker die --broker noemt, anders de hostnaam).</translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source>Back</source>
        <translation>Terug</translation>
    </message>
    <message>
        <source>Contents</source>
        <translation>Inhoud</translation>
    </message>
    <message>
        <source>Stiromat-Orn Help</source>
        <translation>Stiromat-Orn Hulp</translation>
    </message>
</context>
<context>
    <name>HttpAddress</name>
    <message>
        <source>the port in &quot;%1&quot; is not a number from 0 to 65535</source>
        <translation>de poort in &quot;%1&quot; is geen getal van 0 tot 65535</translation>
    </message>
    <message>
        <source>&quot;%1&quot; in &quot;%2&quot; is not an IP address such as 127.0.0.1, or 0.0.0.0 for every network</source>
        <translation>&quot;%1&quot; in &quot;%2&quot; is geen IP-adres zoals 127.0.0.1, of 0.0.0.0 voor elk netwerk</translation>
    </message>
</context>
<context>
    <name>ListenAddress</name>
    <message>
        <source>no host in the listen address &quot;%1&quot;</source>
        <translation>geen host in het luisteradres &quot;%1&quot;</translation>
    </message>
    <message>
        <source>the port in the listen address &quot;%1&quot; is not a number from 0 to 65535</source>
        <translation>de poort in het luisteradres &quot;%1&quot; is geen getal van 0 tot 65535</translation>
    </message>
</context>
<context>
    <name>LiveMessage</name>
    <message>
        <source>not a live run&apos;s topic</source>
        <translation>geen onderwerp van een rit die nu loopt</translation>
    </message>
    <message>
        <source>under another station&apos;s topic</source>
        <translation>onder het onderwerp van een ander station</translation>
    </message>
</context>
<context>
    <name>MergedKeeper</name>
    <message>
        <source>%1: %2; the board keeps its runs in memory and tries again every second</source>
        <translation>%1: %2; het scorebord houdt de ritten in het geheugen en probeert het elke seconde opnieuw</translation>
    </message>
    <message>
        <source>The board&apos;s record: %1</source>
        <translation>Register van het scorebord: %1</translation>
    </message>
    <message>
        <source>1 run waits for the board&apos;s record: %1</source>
        <translation>1 rit wacht op het register van het scorebord: %1</translation>
    </message>
    <message>
        <source>%1 runs wait for the board&apos;s record: %2</source>
        <translation>%1 ritten wachten op het register van het scorebord: %2</translation>
    </message>
    <message>
        <source>%1: in order again; every run is in it</source>
        <translation>%1: weer in orde; elke rit staat erin</translation>
    </message>
    <message>
        <source>The board&apos;s record is in order again: every run is in it</source>
        <translation>Het register van het scorebord is weer in orde: elke rit staat erin</translation>
    </message>
    <message>
        <source>%1: replaced by another file; every run of the event is in it</source>
        <translation>%1: door een ander bestand vervangen; elke rit van het evenement staat erin</translation>
    </message>
    <message>
        <source>The board&apos;s record was replaced: every run of the event is in it</source>
        <translation>Het register van het scorebord is vervangen: elke rit van het evenement staat erin</translation>
    </message>
</context>
<context>
    <name>MqttClient</name>
    <message>
        <source>the link to the broker was lost</source>
        <translation>de verbinding met de broker is verbroken</translation>
    </message>
    <message>
        <source>the broker cannot be reached</source>
        <translation>de broker is niet bereikbaar</translation>
    </message>
</context>
<context>
    <name>NameRule</name>
    <message>
        <source>1 to %1 characters, each a letter from A to Z, a digit, &quot;.&quot;, &quot;_&quot; or &quot;-&quot;</source>
        <translation>1 tot %1 tekens, elk een letter van A tot Z, een cijfer, &quot;.&quot;, &quot;_&quot; of &quot;-&quot;</translation>
    </message>
</context>
<context>
    <name>PrivateFile</name>
    <message>
        <source>cannot write %1: %2</source>
        <translation>kan %1 niet schrijven: %2</translation>
    </message>
    <message>
        <source>cannot replace %1: %2</source>
        <translation>kan %1 niet vervangen: %2</translation>
    </message>
    <message>
        <source>cannot write %1: it names a folder, not a file</source>
        <translation>kan %1 niet schrijven: het is een map, geen bestand</translation>
    </message>
</context>
<context>
    <name>QCommandLineParser</name>
    <message>
        <source>Unknown option &apos;%1&apos;.</source>
        <translation>Onbekende optie &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>Unknown options: %1.</source>
        <translation>Onbekende opties: %1.</translation>
    </message>
    <message>
        <source>Missing value after &apos;%1&apos;.</source>
        <translation>Ontbrekende waarde na &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>Unexpected value after &apos;%1&apos;.</source>
        <translation>Onverwachte waarde na &apos;%1&apos;.</translation>
    </message>
</context>
<context>
    <name>ReasonCode</name>
    <message>
        <source>the broker refused the user name or password</source>
        <translation>de broker weigerde de gebruikersnaam of het wachtwoord</translation>
    </message>
    <message>
        <source>the broker does not speak this version of MQTT</source>
        <translation>de broker spreekt deze versie van MQTT niet</translation>
    </message>
    <message>
        <source>the broker refused the station&apos;s client id</source>
        <translation>de broker weigerde de client-id van het station</translation>
    </message>
    <message>
        <source>the broker is busy or not available</source>
        <translation>de broker is bezet of niet beschikbaar</translation>
    </message>
    <message>
        <source>the broker has banned this station</source>
        <translation>de broker heeft dit station geweerd</translation>
    </message>
    <message>
        <source>the broker refused the connection (code %1)</source>
        <translation>de broker weigerde de verbinding (code %1)</translation>
    </message>
    <message>
        <source>not authorised</source>
        <translation>niet toegestaan</translation>
    </message>
    <message>
        <source>a topic the broker does not take</source>
        <translation>een onderwerp dat de broker niet aanneemt</translation>
    </message>
    <message>
        <source>too large for the broker</source>
        <translation>te groot voor de broker</translation>
    </message>
    <message>
        <source>the broker&apos;s quota is exceeded</source>
        <translation>het quotum van de broker is op</translation>
    </message>
    <message>
        <source>refused (code %1)</source>
        <translation>geweigerd (code %1)</translation>
    </message>
</context>
<context>
    <name>RecordFailure</name>
    <message>
        <source>another program is reading the record; close it and try again</source>
        <translation>een ander programma leest het register; sluit het en probeer opnieuw</translation>
    </message>
    <message>
        <source>the record file is gone</source>
        <translation>het registerbestand is weg</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>de schijf is vol</translation>
    </message>
    <message>
        <source>the record is read-only</source>
        <translation>het register is alleen-lezen</translation>
    </message>
    <message>
        <source>another program holds the record locked</source>
        <translation>een ander programma houdt het register vergrendeld</translation>
    </message>
    <message>
        <source>it is not an SQLite database</source>
        <translation>het is geen SQLite-database</translation>
    </message>
    <message>
        <source>the record is damaged</source>
        <translation>het register is beschadigd</translation>
    </message>
    <message>
        <source>it was made by an older version of Stiromat; start the game on it once to bring it up to date</source>
        <translation>het is gemaakt door een oudere versie van Stiromat; start het spel er één keer mee om het bij te werken</translation>
    </message>
    <message>
        <source>the record is read-only and of an older version</source>
        <translation>het register is alleen-lezen en van een oudere versie</translation>
    </message>
    <message>
        <source>the record file cannot be reached</source>
        <translation>het registerbestand is niet bereikbaar</translation>
    </message>
    <message>
        <source>the record file was replaced</source>
        <translation>het registerbestand is vervangen</translation>
    </message>
    <message>
        <source>the record was made by a newer version of the game</source>
        <translation>het register is gemaakt door een nieuwere versie van het spel</translation>
    </message>
    <message>
        <source>it may not be written there</source>
        <translation>het mag daar niet geschreven worden</translation>
    </message>
    <message>
        <source>it cannot be written</source>
        <translation>het kan niet geschreven worden</translation>
    </message>
    <message>
        <source>it is not a file of rescued runs, or it is damaged</source>
        <translation>het is geen bestand met geredde ritten, of het is beschadigd</translation>
    </message>
    <message>
        <source>it cannot be read</source>
        <translation>het kan niet gelezen worden</translation>
    </message>
    <message>
        <source>it holds the runs of another record</source>
        <translation>het bevat de ritten van een ander register</translation>
    </message>
    <message>
        <source>the record file was replaced while another program still reads the old one</source>
        <translation>het registerbestand is vervangen terwijl een ander programma het oude nog leest</translation>
    </message>
</context>
<context>
    <name>RunMessage</name>
    <message>
        <source>larger than 4 KiB</source>
        <translation>groter dan 4 KiB</translation>
    </message>
    <message>
        <source>not a run&apos;s topic</source>
        <translation>geen onderwerp van een rit</translation>
    </message>
    <message>
        <source>not JSON</source>
        <translation>geen JSON</translation>
    </message>
    <message>
        <source>a field is missing or wrong</source>
        <translation>een veld ontbreekt of klopt niet</translation>
    </message>
    <message>
        <source>under another station&apos;s or run&apos;s topic</source>
        <translation>onder het onderwerp van een ander station of andere rit</translation>
    </message>
    <message>
        <source>a score that does not add up</source>
        <translation>een score die niet klopt</translation>
    </message>
    <message>
        <source>a name longer than a game takes</source>
        <translation>een naam langer dan een spel aanneemt</translation>
    </message>
</context>
<context>
    <name>RunPages</name>
    <message>
        <source>Result of %1</source>
        <translation>Uitslag van %1</translation>
    </message>
    <message>
        <source>Place %1 of %2</source>
        <translation>Plaats %1 van %2</translation>
    </message>
    <message>
        <source>Score</source>
        <translation>Score</translation>
    </message>
    <message>
        <source>Seconds</source>
        <translation>Seconden</translation>
    </message>
    <message>
        <source>Penalty points</source>
        <translation>Strafpunten</translation>
    </message>
    <message>
        <source>Station</source>
        <translation>Station</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>Gefinisht</translation>
    </message>
    <message>
        <source>All scores</source>
        <translation>Alle scores</translation>
    </message>
</context>
<context>
    <name>Scoreboard</name>
    <message>
        <source>Wrote 1 run to %1</source>
        <translation>1 rit naar %1 geschreven</translation>
    </message>
    <message>
        <source>Wrote %1 runs to %2</source>
        <translation>%1 ritten naar %2 geschreven</translation>
    </message>
    <message>
        <source>Erased the addresses of 1 run in %1; names and scores stay</source>
        <translation>De adressen van 1 rit in %1 gewist; namen en scores blijven</translation>
    </message>
    <message>
        <source>Erased the addresses of %1 runs in %2; names and scores stay</source>
        <translation>De adressen van %1 ritten in %2 gewist; namen en scores blijven</translation>
    </message>
    <message>
        <source>warning: serving the page on %1:%2, which is not loopback: anyone who can reach that address sees the names and scores</source>
        <translation>waarschuwing: de pagina staat op %1:%2, dat geen loopback is: iedereen die dat adres kan bereiken, ziet de namen en scores</translation>
    </message>
    <message>
        <source>Serving the board on %1</source>
        <translation>Het scorebord staat op %1</translation>
    </message>
    <message>
        <source>Phones on that network open %1</source>
        <translation>Telefoons op dat netwerk openen %1</translation>
    </message>
    <message>
        <source>there is no screen %1; this display has %2, numbered from 0</source>
        <translation>er is geen scherm %1; dit beeldscherm heeft er %2, genummerd vanaf 0</translation>
    </message>
    <message>
        <source>Open the event record</source>
        <translation>Open het evenementenregister</translation>
    </message>
    <message>
        <source>%1: %2; looking again</source>
        <translation>%1: %2; er wordt opnieuw gekeken</translation>
    </message>
    <message>
        <source>The event record cannot be read: %1</source>
        <translation>Het evenementenregister kan niet gelezen worden: %1</translation>
    </message>
    <message>
        <source>no display for the board window; start it with --headless and --http to serve the page only</source>
        <translation>geen beeldscherm voor het scorebordvenster; start met --headless en --http om alleen de pagina te serveren</translation>
    </message>
    <message>
        <source>Broker: %1</source>
        <translation>Broker: %1</translation>
    </message>
    <message>
        <source>connecting…</source>
        <translation>verbinden…</translation>
    </message>
    <message>
        <source>%1 %2, %3 runs</source>
        <translation>%1 %2, %3 ritten</translation>
    </message>
    <message>
        <source>online</source>
        <translation>verbonden</translation>
    </message>
    <message>
        <source>offline</source>
        <translation>niet verbonden</translation>
    </message>
    <message>
        <source>%1 messages ignored (last: %2)</source>
        <translation>%1 berichten genegeerd (laatste: %2)</translation>
    </message>
    <message>
        <source>%1; the addresses of run pages hold until the board ends</source>
        <translation>%1; de adressen van de rittenpagina&apos;s gelden tot het scorebord stopt</translation>
    </message>
</context>
<context>
    <name>ScoreboardCommandLine</name>
    <message>
        <source>%1 shows no board; leave out --%2</source>
        <translation>%1 toont geen scorebord; laat --%2 weg</translation>
    </message>
    <message>
        <source>%1 needs the event record: --event PATH</source>
        <translation>%1 heeft het evenementenregister nodig: --event PAD</translation>
    </message>
    <message>
        <source>--headless shows no window, so it needs --http to serve the page</source>
        <translation>--headless toont geen venster en heeft dus --http nodig om de pagina te serveren</translation>
    </message>
    <message>
        <source>--headless shows no window; leave out --%1</source>
        <translation>--headless toont geen venster; laat --%1 weg</translation>
    </message>
    <message>
        <source>The event record (default: the variable STIROMAT_EVENT; without either, the window asks for it).</source>
        <translation>Het evenementenregister (standaard: de variabele STIROMAT_EVENT; zonder beide vraagt het venster erom).</translation>
    </message>
    <message>
        <source>PATH</source>
        <translation>PAD</translation>
    </message>
    <message>
        <source>Serve the live page at http://HOST:PORT/ and the board as JSON at /scores.json; PORT alone serves this computer only, 0.0.0.0:PORT every network it is on.</source>
        <translation>Serveer de live pagina op http://HOST:POORT/ en het scorebord als JSON op /scores.json; een POORT alleen serveert alleen deze computer, 0.0.0.0:POORT elk netwerk waarop hij zit.</translation>
    </message>
    <message>
        <source>[HOST:]PORT</source>
        <translation>[HOST:]POORT</translation>
    </message>
    <message>
        <source>The board on the whole screen (F11 switches, Escape leaves it).</source>
        <translation>Het scorebord op het hele scherm (F11 schakelt, Escape verlaat het).</translation>
    </message>
    <message>
        <source>The board on screen N, 0 being the first.</source>
        <translation>Het scorebord op scherm N, waarbij 0 het eerste is.</translation>
    </message>
    <message>
        <source>The N best runs on the board (default 10, at most 100).</source>
        <translation>De N beste ritten op het scorebord (standaard 10, hoogstens 100).</translation>
    </message>
    <message>
        <source>No window, only the page; needs no display.</source>
        <translation>Geen venster, alleen de pagina; heeft geen beeldscherm nodig.</translation>
    </message>
    <message>
        <source>Write every run, best first, with names and addresses, to OUT.csv for the prize-giving (UTF-8, &apos;;&apos; between fields, readable by its owner only), and end.</source>
        <translation>Schrijf elke rit, de beste eerst, met namen en adressen naar UIT.csv voor de prijsuitreiking (UTF-8, &apos;;&apos; tussen de velden, alleen door de eigenaar te lezen), en stop.</translation>
    </message>
    <message>
        <source>OUT.csv</source>
        <translation>UIT.csv</translation>
    </message>
    <message>
        <source>Blank every street and number and every postcode and town in the record, and end; after --export-csv, once the file is written.</source>
        <translation>Wis elke straat en huisnummer en elke postcode en woonplaats in het register, en stop; na --export-csv pas als het bestand geschreven is.</translation>
    </message>
    <message>
        <source>The event record when --event is not given.</source>
        <translation>Het evenementenregister als --event niet gegeven is.</translation>
    </message>
    <message>
        <source>What is kept, and where: the event record, and nothing else, holds each run&apos;s name, street and number, postcode and town, seconds, points, score, finish time and station, readable by its owner only. The board, the page and /scores.json show names and scores only, and nothing personal goes to a log. An export holds the addresses too: keep it as safe as the record, and delete it after the prize-giving. When the event is over, --erase-addresses blanks every address in the record and rewrites the file so that they are gone from its pages as well; names and scores stay. Deleting the record removes the names too.</source>
        <translation>Wat bewaard wordt, en waar: het evenementenregister, en niets anders, bevat van elke rit de naam, straat en huisnummer, postcode en woonplaats, seconden, punten, score, finishtijd en station, alleen door de eigenaar te lezen. Het scorebord, de pagina en /scores.json tonen alleen namen en scores, en niets persoonlijks komt in een log. Een export bevat ook de adressen: bewaar hem even veilig als het register, en verwijder hem na de prijsuitreiking. Als het evenement voorbij is, wist --erase-addresses elk adres in het register en herschrijft het bestand, zodat ze ook uit de pagina&apos;s ervan verdwenen zijn; namen en scores blijven. Wie het register verwijdert, verwijdert ook de namen.</translation>
    </message>
    <message>
        <source>--event needs the path of the event record</source>
        <translation>--event heeft het pad van het evenementenregister nodig</translation>
    </message>
    <message>
        <source>--screen needs a screen number from 0 to %1, not &quot;%2&quot;</source>
        <translation>--screen heeft een schermnummer van 0 tot %1 nodig, niet &quot;%2&quot;</translation>
    </message>
    <message>
        <source>--top needs a number of lines from 1 to %1, not &quot;%2&quot;</source>
        <translation>--top heeft een aantal regels van 1 tot %1 nodig, niet &quot;%2&quot;</translation>
    </message>
    <message>
        <source>--export-csv needs the path of the file to write</source>
        <translation>--export-csv heeft het pad nodig van het bestand om te schrijven</translation>
    </message>
    <message>
        <source>%1 reads the record only; leave out --broker</source>
        <translation>%1 leest alleen het evenementenregister; laat --broker weg</translation>
    </message>
    <message>
        <source>--headless needs the event record (--event PATH) or the broker (--broker URL)</source>
        <translation>--headless heeft het evenementenregister (--event PAD) of de broker (--broker URL) nodig</translation>
    </message>
    <message>
        <source>Shows an event&apos;s high scores to the audience: a board window for a projector or a second screen, and a live web page for phones and screens in the hall. It reads the event record that &quot;stiromat --event PATH&quot; writes, read-only, while the game plays on, and shows a finish within a second; or, with --broker, the runs of every station of the event from its MQTT broker, and each station&apos;s state.</source>
        <translation>Toont de topscores van een evenement aan het publiek: een scorebordvenster voor een beamer of een tweede scherm, en een live webpagina voor telefoons en schermen in de zaal. Het leest het evenementenregister dat &quot;stiromat --event PAD&quot; schrijft, alleen lezend, terwijl het spel doorgaat, en toont een finish binnen een seconde; of, met --broker, de ritten van elk station van het evenement via de MQTT-broker, en de toestand van elk station.</translation>
    </message>
    <message>
        <source>The broker&apos;s password for the scoreboard.</source>
        <translation>Het wachtwoord voor de broker van het scorebord.</translation>
    </message>
    <message>
        <source>No QR codes on the board: without it, a page served to other computers puts its address there as a code for phones, and the latest run the address of its own page.</source>
        <translation>Geen QR-codes op het scorebord: zonder deze optie zet een pagina die andere computers bereiken haar adres daar als code voor telefoons, en de laatste rit het adres van zijn eigen pagina.</translation>
    </message>
    <message>
        <source>The event&apos;s name above the scores and in the page&apos;s title, such as &quot;Open day at the mill&quot; (default: the --event-name given, else &quot;Top scores&quot;).</source>
        <translation>De naam van het evenement boven de scores en in de titel van de pagina, zoals &quot;Open dag De Wielen&quot; (standaard: de gegeven --event-name, anders &quot;Topscores&quot;).</translation>
    </message>
    <message>
        <source>TEXT</source>
        <translation>TEKST</translation>
    </message>
    <message>
        <source>--title needs the event&apos;s name in one line of 1 to %1 characters, not &quot;%2&quot;</source>
        <translation>--title heeft de naam van het evenement nodig in één regel van 1 tot %1 tekens, niet &quot;%2&quot;</translation>
    </message>
</context>
<context>
    <name>StationHost</name>
    <message>
        <source>Every run has reached the scoreboard&apos;s broker.</source>
        <translation>Alle ritten hebben de broker van het scorebord bereikt.</translation>
    </message>
</context>
<context>
    <name>StickView</name>
    <message>
        <source>Drag the knob or use the arrow keys</source>
        <translation>Sleep de knop of gebruik de pijltjestoetsen</translation>
    </message>
</context>
<context>
    <name>StickWindow</name>
    <message>
        <source>Stiromat-Orn stick</source>
        <translation>Stiromat-Orn stick</translation>
    </message>
    <message>
        <source>No joystick answers, so this stick steers: drag the knob, or click here and hold the arrow keys. A joystick plugged in takes over.</source>
        <translation>Er antwoordt geen joystick, dus deze stick stuurt: sleep de knop, of klik hier en houd de pijltjestoetsen ingedrukt. Een aangesloten joystick neemt het over.</translation>
    </message>
</context>
<context>
    <name>WebBoard</name>
    <message>
        <source>Stiromat-Orn · Top scores</source>
        <translation>Stiromat-Orn · Topscores</translation>
    </message>
    <message>
        <source>Top scores</source>
        <translation>Topscores</translation>
    </message>
    <message>
        <source>Connecting…</source>
        <translation>Verbinden…</translation>
    </message>
    <message>
        <source>No scores yet</source>
        <translation>Nog geen scores</translation>
    </message>
    <message>
        <source>Connection lost; connecting again…</source>
        <translation>Verbinding kwijt; opnieuw verbinden…</translation>
    </message>
    <message>
        <source>cannot serve the page on %1:%2: %3</source>
        <translation>kan de pagina niet serveren op %1:%2: %3</translation>
    </message>
    <message>
        <source>%1 messages ignored</source>
        <translation>%1 berichten genegeerd</translation>
    </message>
    <message>
        <source>Now driving</source>
        <translation>Nu op de baan</translation>
    </message>
</context>
<context>
    <name>stiromat::MainWindow</name>
    <message>
        <source>1 finished run is not saved in the event record yet.</source>
        <translation>1 gereden rit is nog niet in het evenementenregister bewaard.</translation>
    </message>
    <message>
        <source>%1 finished runs are not saved in the event record yet.</source>
        <translation>%1 gereden ritten zijn nog niet in het evenementenregister bewaard.</translation>
    </message>
    <message>
        <source>Kept open, the game goes on trying to save them. Closed, it keeps them in a rescue file and offers them to the record when it is next started with it.</source>
        <translation>Blijft het spel open, dan probeert het ze verder te bewaren. Wordt het gesloten, dan bewaart het ze in een reddingsbestand en biedt het ze aan het register aan wanneer het er de volgende keer mee gestart wordt.</translation>
    </message>
    <message>
        <source>Keep the game open</source>
        <translation>Spel open laten</translation>
    </message>
    <message>
        <source>Close the game</source>
        <translation>Spel sluiten</translation>
    </message>
</context>
</TS>
