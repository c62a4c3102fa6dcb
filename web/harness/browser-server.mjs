// One headless Chromium shared by many runs: prints the address to give them in
// VELMORA_WEB_BROWSER (one line on stdout) and serves until it is sent SIGTERM or SIGINT.
//
//   node browser-server.mjs
import {startChromiumServer} from '../browser.mjs';

const server = await startChromiumServer();
process.stdout.write(server.address + '\n');
const stop = async () => {
  await server.close().catch(() => {});
  process.exit(0);
};
process.on('SIGTERM', stop);
process.on('SIGINT', stop);
