// What the page audits' trial scripts share: running trials a few at a time, and reading a
// figure off their results.

// The q-quantile of a list of numbers (0.5 the median).
export const quantile = (xs, q) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(q * xs.length))];

// Runs `work` on every item, `jobs` at a time, keeping the results in the items' order.
export async function pool(items, jobs, work) {
  const results = new Array(items.length);
  let next = 0;
  await Promise.all(Array.from({ length: Math.min(jobs, items.length) }, async () => {
    while (next < items.length) {
      const i = next++;
      results[i] = await work(items[i]);
    }
  }));
  return results;
}
