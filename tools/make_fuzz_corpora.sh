#!/bin/sh
# Writes the seed corpora of the fuzz targets of the data readers, one folder
# per target named after it (fuzz/<Name>Fuzz.cpp reads corpus/<Name>), from
# the shipped files in data/ plus a few hand-made seeds where data/ ships no
# file of the kind (profiles, the message of the day) or where a case is worth
# starting from (an include loop, a missing include).
#
# Usage: tools/make_fuzz_corpora.sh [corpus folder] (default build-fuzz/corpus).
# Run it from the source tree's root. The save-game corpus has a script of its
# own (tools/make_savegame_corpus.sh).
set -eu
corpus=${1:-build-fuzz/corpus}
data=data
[ -d "$data" ] || { echo "make_fuzz_corpora.sh: run it from the source tree's root" >&2; exit 1; }

# copy <target> <file>...: each file into the target's folder under a name
# made from its path, so files of the same name in two folders both stay.
copy() {
    target=$1
    shift
    mkdir -p "$corpus/$target"
    for file in "$@"; do
        [ -f "$file" ] || continue
        name=$(printf '%s' "${file#"$data"/}" | tr '/ ' '__')
        cp "$file" "$corpus/$target/$name"
    done
}

# seed <target> <name> <text>: a hand-made seed (printf escapes allowed).
seed() {
    mkdir -p "$corpus/$1"
    printf "$3" > "$corpus/$1/$2"
}

# Readers of the older targets.
copy ScriptReader $(find "$data" -name '*.script') "$data/Data/globals.txt" "$data/Models/Skysphere/skydefs.txt"
copy CsvReader $(find "$data" -name '*.csv' -size -256k)
copy MasterTechTree "$data/TechTree/MasterTechList.tech"
copy CustomMap $(find "$data/Maps" -name '*.map')
copy AvatarBadgeTable "$data/Avatars/AvatarTable.txt" $(find "$data/Badges" -name '*.txt')
copy TextureImage $(find "$data/GUI" "$data/decals" -maxdepth 1 \( -name '*.tga' -o -name '*.bmp' -o -name '*.dds' -o -name '*.png' \) -size -64k)

# Meshes and animated models.
copy XModel $(find "$data" \( -iname '*.x' \) -size -1024k)

# Effect files and the files they include.
copy EffectFile $(find "$data" \( -name '*.fx' -o -name '*.fxh' \))
seed EffectFile include_loop.fx 'include "Fuzz.fx"\ntechnique T { pass P { vertex V fragment F } }\n'
seed EffectFile include_self.fx 'include "Lib/Self.fxh"\ntechnique T { pass P { } }\n'
seed EffectFile include_pair.fx 'include "Lib/A.fxh"\ntechnique T { pass P { } }\n'
seed EffectFile include_missing.fx 'include "Lib/NoSuchFile.fxh"\ntechnique T { pass P { } }\n'
seed EffectFile include_light.fx 'include "Lib/Light.fxh"\nsampler S { filter linear address clamp }\nopaque false\ntechnique T level "High" { pass P { blend alpha zfunc less depthbias 0.5 } }\n'

# Particle effects.
copy ParticleEffect $(find "$data" -name '*.effect')

# Sounds: small wave files, and the start of each music stream (its headers
# and first pages).
copy SoundFile $(find "$data" -iname '*.wav' -size -96k | sort | head -n 24)
mkdir -p "$corpus/SoundFile"
for file in $(find "$data" -iname '*.ogg' | sort); do
    name=$(printf '%s' "${file#"$data"/}" | tr '/ ' '__')
    head -c 65536 "$file" > "$corpus/SoundFile/$name"
done

# Player profiles: data/ ships none, so one of each format.
seed Profile profile.ini '[Identity]\r\nProfileName=Commander\r\nProfileID=2882400018\r\n[GameBrowser]\r\nFilterEnabled=True\r\nMinPlayers=2\r\nMaxPlayers=8\r\nMaxPing=300\r\nGameName=duel\r\nHidePassworded=True\r\nHideOtherVersions=False\r\n[KeyBindings]\r\nUIC_OPTIONS=F10\r\nUIC_QUICKSAVE=S+CTRL\r\nUIC_ZOOM_IN=NULL\r\n[Data]\r\nDataVersion=2\r\nData1=49.50.46.\r\nData2=\r\nData3=\r\nData4=72.117.109.97.110.46.49.46.\r\nData5=\r\nData6=\r\n'
seed Profile settings.ini '[Locale]\nLanguage=English\nCurrentProfile=Profiles/Profile_Fuzz.ini\n[KeyBindings]\nUIC_OPTIONS=O+CTRL\n'
seed Profile old.profile 'name "Commander"\nid "305419896"\nIF_Enabled "1"\nIF_MinPlayers "2"\nData1 "49.50.46."\n'

# Interface data: the sprite table, the interface constants, the interface
# sounds, the star map lines and the sky definitions.
copy InterfaceScript "$data/GUI/SpriteTable.csv" "$data/Data/globals.txt" "$data/Sounds/sound_ui.csv" \
    "$data/GUI/StarMap/Lines.script" "$data/Models/Skysphere/skydefs.txt"

# The AI's data files.
copy AIData $(find "$data/Data/Strategy/AI" -maxdepth 1 -name '*.csv')

# The message of the day: data/ ships none.
seed Motd plain.txt 'Welcome to Quorvane!\nServers are up.\n'
seed Motd crlf.txt 'Line one\r\nLine two\rLine three\r'
seed Motd control.txt 'Tab\there\001\002\033[31m\177 end\000 after zero\n'
seed Motd utf8.txt 'Gr\303\274\303\237e \342\230\205 \360\237\232\200\n'
mkdir -p "$corpus/Motd"
head -c 70000 /dev/zero | tr '\0' 'q' > "$corpus/Motd/over_the_cap.txt"

for folder in "$corpus"/*/; do
    printf '%s %s\n' "$(ls "$folder" | wc -l)" "$folder"
done
