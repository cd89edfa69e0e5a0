// Watches the text screen of a QEMU machine through its QMP socket, and
// when the boot stops at a PAUSE (the cursor on a line that says "Press any
// key"), presses Enter. Prints how many pauses it answered once QEMU has
// gone.
// usage: node qemu-pause.js QMP_SOCKET SCRATCH_FILE
"use strict";
const fs = require("fs");
const net = require("net");

const [socket, scratch] = process.argv.slice(2);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function connect() {
    for (let waited = 0; waited < 10000; waited += 50) {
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

    // The text of the row that the cursor is on (BIOS data 450h: column, row).
    async function cursor_row() {
        const at = await memory(0x450, 2), text = await memory(0xb8000, 4000);
        if (!at || !text)
            return "";
        let row = "";
        for (let i = at[1] * 160; i < at[1] * 160 + 160; i += 2)
            row += String.fromCharCode(text[i]);
        return row;
    }

    await ask("qmp_capabilities", {});
    while (!gone) {
        if (/Press any key/.test(await cursor_row())) {
            await ask("send-key", { keys: [{ type: "qcode", data: "ret" }] });
            answered++;
            // until the key is taken and the cursor has left the line
            for (let waited = 0; !gone && waited < 5000 && /Press any key/.test(await cursor_row()); waited += 50)
                await sleep(50);
        }
        await sleep(100);
    }
    console.log(answered);
}

main().catch((e) => {
    console.log("watcher failed: " + e.message);
    process.exit(1);
});
