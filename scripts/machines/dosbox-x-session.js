// One session of DOSBox-X: boots it on the files of DISK (the programs and
// RUN.BAT), with the processor given, waits until RUN.BAT has written
// END.TXT, and copies every .TXT and .IMG file that DOS has then into the
// folder RESULT. Exits 0 when it got that far, and 3 when the emulator ran
// but RUN.BAT did not finish in LIMIT seconds of the processor (a program
// that hangs: on a busy host a slow session gets less of the processor
// too); the emulator crashing takes the whole process down with another
// status.
// usage: node dosbox-x-session.js DISK RESULT CPU LIMIT
//
// The emulator never yields to Node's event loop while DOS runs. This
// build of DOSBox-X (Emscripten with Asyncify) gives Node a turn from its
// main loop, through the sync_sleep hook of its module, whenever 24 ms
// have passed, and so at times inside a nested run of that loop: a DOS
// call, or a shell command, that runs BIOS or DOS code again from C++ and
// that was reached through a call by pointer, which its Asyncify build does
// not unwind. The stack then comes back wrong, and the emulator crashes a
// little later: "null function or function signature mismatch" in
// DOS_CloseFile as DOS_Terminate closes a program's redirected output, or
// "unreachable" in device_CON::Write as CLS writes (their names from
// wdosbox-x.js.symbols). On a loaded host the 24 ms pass in fewer steps,
// and one session in three crashed. Here the hook wakes the emulator at
// once, without unwinding its stack: a sleep it asks for is slept on the
// spot (Atomics.wait), and the files are read from its file system the
// moment END.TXT is there.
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

// C: is this folder of the emulator's own file system.
const home = "/home/web_user/";
const started = Date.now();
const asleep = new Int32Array(new SharedArrayBuffer(4));

// Called by the emulator, inside its main loop, in place of a turn of
// Node's event loop: wakeUp goes on with the emulation.
function turn(module, wakeUp) {
    const now = Date.now();
    if (module.wakeUpAt > now) // it is ahead of the time: a sleep it cannot skip
        Atomics.wait(asleep, 0, 0, module.wakeUpAt - now);
    if (now - turn.looked >= 20) {
        turn.looked = now;
        const end = module.FS.analyzePath(home + "END.TXT");
        if (end.exists && end.object.usedBytes > 0) {
            fs.mkdirSync(result);
            for (const name of module.FS.readdir(home))
                if (/\.(TXT|IMG)$/.test(name))
                    fs.writeFileSync(path.join(result, name), module.FS.readFile(home + name));
            process.exit(0);
        }
        const used = process.cpuUsage();
        if (used.user + used.system > limit * 1e6) {
            console.error(`RUN.BAT did not finish in ${limit} s of the processor (${(now - started) / 1000} s of the clock)`);
            process.exit(3);
        }
    }
    wakeUp();
}
turn.looked = 0;

async function main() {
    // The module that the emulator's code takes as Module: its sync_sleep,
    // which the emulator sets itself, is answered by turn.
    const dosboxx = await (await emulators.wasmModules()).dosboxx();
    const instantiate = dosboxx.instantiate.bind(dosboxx);
    dosboxx.instantiate = (module) => {
        Object.defineProperty(module, "sync_sleep", {
            configurable: true,
            get: () => (wakeUp) => turn(module, wakeUp),
            set: () => {},
        });
        return instantiate(module);
    };
    await emulators.dosboxXNode([{ dosboxConf: conf, jsdosConf: { version: "8" } }, ...files]);
}

main().catch((e) => {
    console.error(e);
    process.exit(1);
});
