import { TABLET } from './harness.mjs';
import { deviceSuite } from './device-suite.mjs';

deviceSuite('tablet', TABLET);
