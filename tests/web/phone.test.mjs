import { PHONE } from './harness.mjs';
import { deviceSuite } from './device-suite.mjs';

deviceSuite('phone', PHONE);
