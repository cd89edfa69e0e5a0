// Watches the text screen of a QEMU machine through its QMP socket, and
// when the boot stops at a PAUSE (the cursor on a line that holds PROMPT,
// the shell's words, such as "Press any key", or below it, and the screen
// still for two of the guest's timer ticks), presses Enter. Prints how
// many pauses it answered once QEMU has gone. With PICTURE, it waits
// instead until PROMPT stands anywhere on the screen, saves the screen as
// a PNG there (QEMU's screendump), and ends QEMU.
// KEY (env QEMU_PAUSE_KEY, a QEMU key name) is the key pressed: "ret"
// (Enter) unless given, "f" to answer DOS's "Abort, Retry, Fail?" with Fail.
// It waits for the socket and the picture two thirds of the session's
// limit (env QEMU_PAUSE_LIMIT, seconds, from scripts/session/limits.sh).
// usage: node qemu-pause.js QMP_SOCKET SCRATCH_FILE PROMPT [PICTURE]
"use strict";
const fs = require("fs");
const net = require("net");

// A wrong use is refused with status 2, before the socket is looked for.
const given = process.argv.slice(2);
const [socket, scratch, prompt, picture] = given;
const limit = Number(process.env.QEMU_PAUSE_LIMIT) * 1000 * 2 / 3;
function refuse(message) {
    console.error("qemu-pause.js: " + message);
    process.exit(2);
}
if (given.length < 3 || given.length > 4 || given.some((a) => !a))
    refuse("usage: node qemu-pause.js QMP_SOCKET SCRATCH_FILE PROMPT [PICTURE]");
if (!(limit > 0))
    refuse("QEMU_PAUSE_LIMIT gives no limit: give the session's limit in seconds");
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function connect() {
    for (let waited = 0; waited < limit; waited += 50) {
        try {
            return await new Promise((resolve, reject) => {
                const c = net.connect(socket, () => resolve(c));
                c.on("error", reject);
            });
        } catch (e) {
            await sleep(50);
        }
    }
    throw new Error("no QMP socket at " + socket);
}

async function main() {
    const c = await connect();
    const pending = [];
    let buffer = "", gone = false, answered = 0;
    c.on("data", (d) => {
        buffer += d;
        for (let nl; (nl = buffer.indexOf("\n")) >= 0; buffer = buffer.slice(nl + 1)) {
            const reply = JSON.parse(buffer.slice(0, nl));
            if ("return" in reply || "error" in reply)
                pending.shift()(reply);
        }
    });
    c.on("close", () => { gone = true; pending.splice(0).forEach((p) => p({ error: "gone" })); });
    c.on("error", () => {});
    const ask = (execute, args) => new Promise((resolve) => {
        if (gone)
            return resolve({ error: "gone" });
        pending.push(resolve);
        c.write(JSON.stringify({ execute, arguments: args }) + "\n");
    });
    const memory = async (address, size) =>
        (await ask("pmemsave", { val: address, size, filename: scratch })).error ? null : fs.readFileSync(scratch);

    // The screen's rows, the cursor's row (BIOS data 450h: column, row) and
    // the timer ticks the guest has counted (46Ch).
    async function screen() {
        const at = await memory(0x450, 2), text = await memory(0xb8000, 4000), ticks = await memory(0x46c, 4);
        if (!at || !text || !ticks)
            return { rows: [], cursor: 0, ticks: 0 };
        const rows = [];
        for (let r = 0; r < 25; r++)
            rows.push(String.fromCharCode(...text.subarray(r * 160, r * 160 + 160).filter((_, i) => i % 2 == 0)));
        return { rows, cursor: at[1], ticks: ticks.readUInt32LE(0) };
    }

    // A shell leaves the cursor after the prompt (FreeCOM, SvarCOM) or on
    // the line below it (MS-DOS): a prompt on either row that is not the
    // one answered last is a pause.
    await ask("qmp_capabilities", {});
    if (picture) {
        for (let waited = 0; !gone && !(await screen()).rows.some((r) => r.includes(prompt)); waited += 100) {
            if (waited > limit)
                throw new Error("no \"" + prompt + "\" on the screen");
            await sleep(100);
        }
        await sleep(500); // the rest of the output
        const shot = await ask("screendump", { filename: picture, format: "png" });
        await ask("quit", {});
        if (shot.error)
            throw new Error("screendump: " + JSON.stringify(shot.error));
        console.log(0);
        return;
    }
    // The key goes once the prompt has stood, the screen unchanged, for two
    // of the guest's timer ticks: a shell that empties the keyboard's buffer
    // after its prompt (MS-DOS) has done so by then, however slowly a busy
    // host runs the guest. (A key sent at once was lost so under load.)
    let last = -1, standing = null;
    while (!gone) {
        const { rows, cursor, ticks } = await screen();
        const row = [cursor, cursor - 1].find((r) => rows[r] !== undefined && rows[r].includes(prompt) && r != last);
        const now = rows.join("\n") + "\n" + cursor;
        if (row === undefined || !standing || standing.screen !== now) {
            standing = row === undefined ? null : { screen: now, ticks, counted: 0 };
        } else if (ticks !== standing.ticks && (standing.ticks = ticks, ++standing.counted >= 2)) {
            await ask("send-key", { keys: [{ type: "qcode", data: process.env.QEMU_PAUSE_KEY || "ret" }] });
            answered++;
            last = row;
            standing = null;
        }
        await sleep(100);
    }
    console.log(answered);
}

main().catch((e) => {
    console.log("watcher failed: " + e.message);
    process.exit(1);
});
