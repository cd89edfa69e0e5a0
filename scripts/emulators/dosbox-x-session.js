// One session of DOSBox-X: boots it on the files of DISK (the programs and
// RUN.BAT), with the processor given, waits until RUN.BAT has written
// SCREEN.TXT, and copies every .TXT and .IMG file that DOS has then into
// the folder RESULT. Exits 0 when it got that far, and 3 when the emulator
// ran but RUN.BAT did not finish in LIMIT seconds (a program that hangs); the
// emulator crashing takes the whole process down with another status.
// usage: node dosbox-x-session.js DISK RESULT CPU LIMIT
"use strict";
const fs = require("fs");
const path = require("path");

require("emulators");
const emulators = globalThis.emulators;
emulators.pathPrefix = path.dirname(require.resolve("emulators")) + "/";

const [dir, result, cpu, limit] = process.argv.slice(2);
const conf = [
    "[cpu]", "core=normal", `cputype=${cpu}`, "cycles=max",
    "[mixer]", "nosound=true", "[speaker]", "pcspeaker=false", "[sblaster]", "sbtype=none",
    "[autoexec]", "mount c .", "c:", "RUN.BAT", "",
].join("\n");

// The emulator is handed the whole memory block behind a Buffer, which for
// a small file is the pool that Node shares between them: copies only.
// DOS's own files only (8.3 capitals), not the logs beside them.
const files = fs.readdirSync(dir)
    .filter((name) => /^[A-Z0-9_]{1,8}\.[A-Z0-9]{1,3}$/.test(name))
    .map((name) => ({ path: name, contents: new Uint8Array(fs.readFileSync(path.join(dir, name))) }));

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The root's files by name; reading a name that is not there crashes the
// emulator, so every read looks here first.
async function listing(ci) {
    const names = new Map();
    for (const node of (await ci.fsTree()).nodes || [])
        if (node.nodes === null)
            names.set(node.name, node.size);
    return names;
}

async function main() {
    const ci = await emulators.dosboxXNode([{ dosboxConf: conf, jsdosConf: { version: "8" } }, ...files]);
    // SCREEN.TXT is written in one piece, its 25 lines at once.
    for (let waited = 0; ; waited += 100) {
        if (waited > limit * 1000) {
            console.error("RUN.BAT did not finish in " + limit + " seconds");
            process.exit(3);
        }
        await sleep(100);
        if ((await listing(ci)).get("SCREEN.TXT") > 0)
            break;
    }
    fs.mkdirSync(result);
    for (const name of (await listing(ci)).keys())
        if (/\.(TXT|IMG)$/.test(name))
            fs.writeFileSync(path.join(result, name), await ci.fsReadFile(name));
    process.exit(0);
}

main().catch((e) => {
    console.error(e);
    process.exit(1);
});
