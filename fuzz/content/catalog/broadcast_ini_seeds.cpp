#include "seed_sink.h"

// A station file with a list, sections of both cases, games and commercials, comments and CRLF lines.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    seeds.add("stations.ini", "; stations\r\n[Broadcasts]\r\na=News\r\nb=Games\r\nc=news\r\n[news]\r\n"
                              "Folder=Movies\\TV\\News\\\r\ncommercialfolder=Ads\r\ndontrestart=1\r\n"
                              "[GAMES]\r\nfolder=Movies/Games\r\nfile=chess.movie\r\nisgames= 1 \r\n");
    seeds.add("loose.ini", "key=before\n[open\nno equals\n[broadcasts]\n=x\nx=\n[x]\na==b\n");
}
