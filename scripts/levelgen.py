#!/usr/bin/env python3
"""Builds the course levels of Dunebolt (assets/levels/levelNN.json) from short piece lists.

A level is laid by a turtle that walks the top surface of the track: straights, smooth slopes,
jump kickers and gaps, flat or banked turns and narrow bridges, with props dropped beside
or on the road. Every piece is a plain box (renderer + box collider) so the road is exactly what
the car drives on. The turtle also writes the autopilot's waypoints with the speed to hold on the
way to each, so the autopilot drives what is built.

Run: python3 scripts/levelgen.py            (writes levels 4..20, and the warning boards of the
                                            hand-laid levels 1..3)
     python3 scripts/levelgen.py 7 9        (only those)
     python3 scripts/levelgen.py --report   (course lengths, no files)
"""
import json
import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "assets", "levels")

# ---- What the course scenes provide (their object names) -------------------------------------
# The finish zone's LevelCompleted is wired to the course scene's level-complete panel, its stars
# and bonus texts, the twenty level roots and the camera rig.
SCENE = {
    "LevelComplete": "LevelCompletePanel",
    "StarFill1Image": "StarFill1",
    "StarFill2Image": "StarFill2",
    "StarFill3Image": "StarFill3",
    "StarBonus": "StarBonusText",
    "OnTimeBonus": "OnTimeBonusText",
    "LevelCompleteBonus": "LevelCompleteBonusText",
    "TotalBonus": "TotalBonusText",
    "cam": "CameraRig",
}
ROOT_NAME = "_Level{n}"
START_HEIGHT = 24.0      # the start platform's top; every level starts at the origin heading +z
TRACK_THICKNESS = 0.6
G = 9.81

# ---- Small vector maths (no outside packages) -------------------------------------------------


def add(a, b): return [a[0] + b[0], a[1] + b[1], a[2] + b[2]]
def sub(a, b): return [a[0] - b[0], a[1] - b[1], a[2] - b[2]]
def mul(a, s): return [a[0] * s, a[1] * s, a[2] * s]
def dot(a, b): return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]
def cross(a, b): return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]
def length(a): return math.sqrt(dot(a, a))
def norm(a): return mul(a, 1.0 / length(a))


def heading(yaw_deg):
    y = math.radians(yaw_deg)
    return [math.sin(y), 0.0, math.cos(y)]


def euler_from_basis(right, up, fwd):
    """Euler degrees (x, y, z) of the scene format (R = Rz * Ry * Rx) for a rotation whose local
    x, y, z axes are right, up, fwd."""
    m = [[right[0], up[0], fwd[0]], [right[1], up[1], fwd[1]], [right[2], up[2], fwd[2]]]
    b = math.asin(max(-1.0, min(1.0, -m[2][0])))
    if abs(math.cos(b)) > 1e-6:
        a = math.atan2(m[2][1], m[2][2])
        c = math.atan2(m[1][0], m[0][0])
    else:  # gimbal lock: put everything in x
        a = math.atan2(-m[1][2], m[1][1])
        c = 0.0
    return [round(math.degrees(a), 3), round(math.degrees(b), 3), round(math.degrees(c), 3)]


def basis(fwd, up_hint):
    fwd = norm(fwd)
    right = norm(cross(up_hint, fwd))
    up = cross(fwd, right)
    return right, up, fwd


def r3(v): return [round(x, 3) for x in v]


def rgb(hexstr, a=255):
    h = hexstr.lstrip("#")
    return [int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16), a]


# ---- Warning boards: chevrons on the outside of every bend and arrows before every jump ------
# Purely for the eye: no colliders, standing just beyond the road's edge, so the road and the
# driving are exactly what they were without them.
BOARD = "#15171c"
ARROW = "#ffd23f"
EDGE_CLEAR = 0.9        # from the road's edge to a board's middle
BOARD_SIZE = [1.7, 1.0, 0.08]
BOARD_LIFT = 1.35       # the board's middle above the road's edge


def part(name, centre, right, up, fwd, size, color, material):
    return {"name": name, "position": r3(centre), "rotation": euler_from_basis(right, up, fwd),
            "components": [{"type": "MeshRenderer", "mesh": "box", "size": r3(size), "color": rgb(color), "material": material,
                            "castShadows": False}]}


def warning_board(name, base, travel, point, lift=BOARD_LIFT):
    """A board on a post at `base` (the road's edge level), facing a driver travelling along
    `travel`, showing two chevrons toward `point` ("right", "left") or two arrows "up"; its
    middle `lift` above the base."""
    t = norm([travel[0], 0.0, travel[2]])
    up = [0.0, 1.0, 0.0]
    right = cross(up, t)
    centre = add(base, [0, lift, 0])
    parts = [part("Board", centre, right, up, t, BOARD_SIZE, BOARD, "plain"),
             part("Post", add(base, [0, (lift - BOARD_SIZE[1] / 2 - 0.3) / 2, 0]), right, up, t,
                  [0.12, lift - BOARD_SIZE[1] / 2 + 0.3, 0.12], BOARD, "metal")]
    front = mul(t, -(BOARD_SIZE[2] / 2 + 0.02))  # on the face the driver sees
    for k, cx in enumerate((-0.38, 0.38)):
        if point == "up":
            bars = (([cx - 0.13, 0.0], [0.26, 0.34]), ([cx + 0.13, 0.0], [0.26, -0.34]))
        else:
            s = 1 if point == "right" else -1
            bars = (([cx, 0.13], [s * 0.3, -0.26]), ([cx, -0.13], [s * 0.3, 0.26]))
        for j, (at, d) in enumerate(bars):
            dl = math.hypot(d[0], d[1])
            along = norm(add(mul(right, d[0]), mul(up, d[1])))
            c = add(add(centre, front), add(mul(right, at[0]), mul(up, at[1])))
            parts.append(part("Arrow%d%d" % (k, j), c, along, cross(t, along), t, [dl + 0.12, 0.15, 0.04], ARROW, "emissive"))
    return {"name": name, "children": parts}


def bend_boards(prefix, start, yaw, side, radius, total, width, bank_at, lift=BOARD_LIFT):
    """Boards along the outside of a bend that starts at `start` heading `yaw` and turns `total`
    degrees to `side` (+1 right) about a centre `radius` away: one at its entry, then every 15
    degrees over its first part. bank_at(phi) is the banking (degrees) at phi degrees in."""
    centre = add(start, mul(heading(yaw + side * 90), radius))
    reach = min(total, 75.0)
    count = max(2, int(reach // 15) + 1)
    out = []
    for i in range(count):
        phi = reach * 0.8 * i / (count - 1)
        b = math.radians(bank_at(phi))
        # the outer edge rises with the banking
        outward = mul(heading(yaw + side * phi - side * 90), radius + width / 2 * math.cos(b) + EDGE_CLEAR)
        base = add(centre, outward)
        base[1] = start[1] + width / 2 * math.sin(b)
        out.append(warning_board("%s_%d" % (prefix, i), base, heading(yaw + side * phi), "right" if side > 0 else "left", lift))
    return out


def jump_boards(prefix, start, yaw, width, lift=BOARD_LIFT):
    """Two boards with arrows up, one each side of the foot of a jump ramp."""
    h = heading(yaw)
    right = cross([0, 1, 0], h)
    return [warning_board("%s_%s" % (prefix, "LR"[k]), add(start, mul(right, sgn * (width / 2 + EDGE_CLEAR))), h, "up", lift)
            for k, sgn in enumerate((-1, 1))]


def basis_from_euler(e):
    """The local x, y, z axes (right, up, fwd) of Euler degrees (x, y, z), R = Rz * Ry * Rx."""
    a, b, c = (math.radians(v) for v in e)
    ca, sa, cb, sb, cc, sc = math.cos(a), math.sin(a), math.cos(b), math.sin(b), math.cos(c), math.sin(c)
    m = [[cc * cb, cc * sb * sa - sc * ca, cc * sb * ca + sc * sa],
         [sc * cb, sc * sb * sa + cc * ca, sc * sb * ca - cc * sa],
         [-sb, cb * sa, cb * ca]]
    return [[m[0][k], m[1][k], m[2][k]] for k in range(3)]


def check_boards(n, road, boards):
    """No part of a warning board may stand in a road piece or a curb (a box with a collider):
    the boards are for the eye only."""
    solids = []
    for o in road:
        size = next((c["size"] for c in o["components"] if c["type"] == "BoxCollider"), None)
        if size:
            solids.append((o["name"], o["position"], basis_from_euler(o.get("rotation", [0, 0, 0])), size))
    for b in boards:
        for p in b["children"]:
            axes = basis_from_euler(p["rotation"])
            size = p["components"][0]["size"]
            corners = [add(p["position"], add(add(mul(axes[0], sx * size[0] / 2), mul(axes[1], sy * size[1] / 2)), mul(axes[2], sz * size[2] / 2)))
                       for sx in (-1, 1) for sy in (-1, 1) for sz in (-1, 1)]
            for name, centre, ax, half in solids:
                for q in corners + [p["position"]]:
                    d = sub(q, centre)
                    if all(abs(dot(d, ax[k])) < half[k] / 2 + 0.05 for k in range(3)):
                        raise SystemExit("level %d: warning board %s/%s stands in %s" % (n, b["name"], p["name"], name))


# ---- Themes: each level's palette ----------------------------------------------------------------
THEMES = {
    "dunes":   dict(road="#d9a55b", edge="#8a4b22", ground="#e8c27a", pillar="#7a5a3a", accent="#ff6a2a", prop="#b8733a"),
    "canyon":  dict(road="#c86b3c", edge="#5c2a17", ground="#a4512d", pillar="#6b3a22", accent="#ffd23f", prop="#8e4a2b"),
    "meadow":  dict(road="#6f7d8c", edge="#f2f2f2", ground="#5fa347", pillar="#9aa5ad", accent="#ff4f5a", prop="#c28a4a"),
    "alpine":  dict(road="#5b6f8a", edge="#e63946", ground="#eef4fa", pillar="#8d99ae", accent="#2a9df4", prop="#a0522d"),
    "sky":     dict(road="#3d5a80", edge="#e0fbfc", ground="#98c1d9", pillar="#293241", accent="#ee6c4d", prop="#ffb703"),
    "windy":   dict(road="#7d8f69", edge="#fefae0", ground="#a3b18a", pillar="#588157", accent="#ffffff", prop="#dda15e"),
    "tube":    dict(road="#4a4e69", edge="#f2e9e4", ground="#22223b", pillar="#9a8c98", accent="#00f5d4", prop="#f15bb5"),
    "bowl":    dict(road="#264653", edge="#e9c46a", ground="#2a9d8f", pillar="#1d3540", accent="#f4a261", prop="#e76f51"),
    "mountain": dict(road="#6c584c", edge="#f0ead2", ground="#a98467", pillar="#4a3f35", accent="#adc178", prop="#dde5b6"),
    "stairs":  dict(road="#5e548e", edge="#e0b1cb", ground="#231942", pillar="#9f86c0", accent="#ffd6ff", prop="#be95c4"),
    "glacier": dict(road="#457b9d", edge="#f1faee", ground="#d9f0ff", pillar="#1d3557", accent="#e63946", prop="#a8dadc"),
    "loop":    dict(road="#3a3a3a", edge="#ffbe0b", ground="#fb5607", pillar="#222222", accent="#3a86ff", prop="#ff006e"),
    "blocks":  dict(road="#50514f", edge="#f25f5c", ground="#70c1b3", pillar="#247ba0", accent="#ffe066", prop="#f25f5c"),
    "spin":    dict(road="#2b2d42", edge="#edf2f4", ground="#8d99ae", pillar="#14213d", accent="#ef233c", prop="#fca311"),
    "wall":    dict(road="#1b263b", edge="#e0e1dd", ground="#415a77", pillar="#0d1b2a", accent="#ff9f1c", prop="#2ec4b6"),
    "lava":    dict(road="#2f2f2f", edge="#ffba08", ground="#9d0208", pillar="#370617", accent="#f48c06", prop="#dc2f02"),
    "night":   dict(road="#10002b", edge="#e0aaff", ground="#240046", pillar="#3c096c", accent="#c77dff", prop="#ff9e00"),
}


# What stands on the ground around each theme's course (no colliders: a car that falls passes
# through to the ground and crashes there).
SCENERY = {
    "dunes": "rocks", "canyon": "mesas", "meadow": "trees", "alpine": "pines", "sky": "clouds",
    "windy": "trees", "tube": "beacons", "bowl": "rocks", "mountain": "mesas", "stairs": "beacons",
    "glacier": "pines", "loop": "rocks", "blocks": "towers", "spin": "towers", "wall": "beacons",
    "lava": "embers", "night": "beacons",
}


class Level:
    def __init__(self, n, name, theme, width=8.0):
        self.n = n
        self.name = name
        self.theme = theme
        self.t = THEMES[theme]
        self.width = width
        self.pos = [0.0, START_HEIGHT, 0.0]
        self.yaw = 0.0
        self.track = []       # road pieces
        self.props = []       # crates, blocks, throwers, rotators
        self.decor = []       # pillars, flags, arches (no colliders)
        self.boards = []      # chevrons before the bends and arrows before the jumps (no colliders)
        self.templates = []
        self.waypoints = [[0.0, START_HEIGHT + 0.5, -4.0]]
        self.speeds = [0.0]
        self.count = 0
        self.samples = []     # (order, top centre, width, run) of every road slab
        self.flip = 0
        self.length = 0.0
        self.min = [0.0, 0.0, 0.0]
        self.max = [0.0, 0.0, 0.0]
        self.pillar_every = 22.0
        self.since_pillar = 0.0

    # -- helpers --
    def uid(self, base):
        self.count += 1
        return "%s%d" % (base, self.count)

    def grow(self, p):
        for i in range(3):
            self.min[i] = min(self.min[i], p[i])
            self.max[i] = max(self.max[i], p[i])

    def wp(self, p, speed):
        self.waypoints.append(r3(add(p, [0, 0.5, 0])))
        self.speeds.append(round(speed, 2))

    def box(self, name, centre, rot, size, color, material="plain", collider=True, group=None, extra=None, layer=None,
            bounce=0.0):
        o = {"name": name, "position": r3(centre), "rotation": rot,
             "components": [{"type": "MeshRenderer", "mesh": "box", "size": r3(size), "color": rgb(color), "material": material}]}
        if collider:
            o["components"].append({"type": "BoxCollider", "size": r3(size)})
            if bounce:
                o["components"][-1]["restitution"] = bounce
        if extra:
            o["components"].extend(extra)
        if layer:
            o["layer"] = layer
        (group if group is not None else self.track).append(o)
        self.grow(centre)
        return o

    def slab(self, start, fwd, up, run, width, color=None, material="track", name="Road"):
        """A road slab whose top surface starts at `start` and runs `run` along fwd."""
        right, up, fwd = basis(fwd, up)
        # Neighbouring slabs overlap a little; alternate a hair of height so their tops never fight.
        self.flip ^= 1
        lift = 0.012 if self.flip else 0.0
        centre = add(add(start, mul(fwd, run / 2)), mul(up, -TRACK_THICKNESS / 2 + lift))
        order = len(self.track)
        k = max(1, int(run // 2))
        for i in range(k + 1):
            self.samples.append((order, add(start, mul(fwd, run * i / k)), width))
        self.box(self.uid(name), centre, euler_from_basis(right, up, fwd), [width, TRACK_THICKNESS, run],
                 color or self.t["road"], material)
        return right, up, fwd

    def curbs(self, start, fwd, run, width):
        right, up, fwd = basis(fwd, [0, 1, 0])
        for side in (-1, 1):
            c = add(add(start, mul(fwd, run / 2)), add(mul(right, side * (width / 2 + 0.25)), [0, 0.2, 0]))
            self.box(self.uid("Curb"), c, euler_from_basis(right, up, fwd), [0.5, 0.7, run], self.t["edge"])

    def pillars_along(self, p0, p1, width):
        d = sub(p1, p0)
        flat = [d[0], 0, d[2]]
        run = length(flat)
        if run < 1e-3:
            return
        steps = 0
        s = self.pillar_every - self.since_pillar
        while s < run:
            p = add(p0, mul(d, s / run))
            h = p[1] - TRACK_THICKNESS - 0.05
            if h > 1:
                self.box(self.uid("Pillar"), [p[0], h / 2, p[2]], [0, self.yaw, 0], [1.4, h, 1.4],
                         self.t["pillar"], "metal", collider=False, group=self.decor)
            s += self.pillar_every
            steps += 1
        self.since_pillar = (self.since_pillar + run) % self.pillar_every

    # -- pieces --
    def start(self, run=20.0):
        """The start platform: the car waits at the origin heading +z."""
        p = [0.0, START_HEIGHT, -8.0]
        self.slab(p, [0, 0, 1], [0, 1, 0], run, max(self.width, 10.0), self.t["edge"], "checker", "StartPad")
        self.curbs(p, [0, 0, 1], run, max(self.width, 10.0))
        self.pos = [0.0, START_HEIGHT, run - 8.0]
        self.pillars_along(p, self.pos, self.width)
        self.length += run - 8
        self.wp(self.pos, 14)

    def straight(self, run, speed=26, curbs=False, width=None, every=25.0):
        w = width or self.width
        f = heading(self.yaw)
        p0 = list(self.pos)
        self.slab(p0, f, [0, 1, 0], run, w)
        if curbs:
            self.curbs(p0, f, run, w)
        n = max(1, int(run // every))
        for i in range(1, n + 1):
            self.wp(add(p0, mul(f, run * i / n)), speed)
        self.pos = add(p0, mul(f, run))
        self.pillars_along(p0, self.pos, w)
        self.length += run

    def narrow(self, run, width=3.6, speed=15, curbs=False):
        self.straight(run, speed, curbs, width, every=8.0)

    def slope(self, run, rise, speed=24, pieces=6, width=None):
        """A smooth climb or descent: `rise` over `run` metres (eased at both ends)."""
        w = width or self.width
        h = heading(self.yaw)
        y0 = self.pos[1]
        prev = list(self.pos)
        for i in range(1, pieces + 1):
            s = i / pieces
            y = y0 + rise * (1 - math.cos(math.pi * s)) / 2
            p = add([self.pos[0], 0, self.pos[2]], mul(h, run * s))
            p[1] = y
            d = sub(p, prev)
            self.slab(prev, d, [0, 1, 0], length(d) + 0.15, w)
            self.pillars_along(prev, p, w)
            prev = p
        self.pos = prev
        self.length += run
        self.wp(self.pos, speed)

    def kicker(self, run, angle, speed):
        """A jump ramp rising to `angle` degrees at its lip."""
        h = heading(self.yaw)
        prev = list(self.pos)
        self.boards += jump_boards("Jump%d" % len(self.boards), self.pos, self.yaw, self.width)
        pieces = 4
        step = run / pieces
        for i in range(1, pieces + 1):
            a = math.radians(angle * i / pieces)
            d = add(mul(h, math.cos(a) * step), [0, math.sin(a) * step, 0])
            self.slab(prev, d, [0, 1, 0], step + 0.1, self.width, self.t["accent"])
            prev = add(prev, d)
        self.pillars_along(self.pos, prev, self.width)
        self.pos = prev
        self.length += run
        self.kick_angle = angle
        self.wp(self.pos, speed)

    def gap(self, run, drop, speed, landing=30.0, curbs=False, width=None):
        """Flies over `run` metres of nothing onto a road `drop` metres lower (negative: higher).
        Checks that the jump speed carries the car well past the far edge. A wider landing strip
        (`width`) or rails (`curbs`) give a car that comes down crooked room to straighten."""
        angle = math.radians(getattr(self, "kick_angle", 0.0))
        v = speed * 0.92  # what the ramp and the suspension leave of it
        vx, vy = v * math.cos(angle), v * math.sin(angle)
        # time until the car has come down to the landing height
        disc = vy * vy + 2 * G * drop
        if disc < 0:
            raise SystemExit("level %d: a jump of %.1f m up cannot be made at %.1f m/s" % (self.n, -drop, speed))
        t = (vy + math.sqrt(disc)) / G
        reach = vx * t
        if reach < run + 4:
            raise SystemExit("level %d: jump over %.1f m reaches only %.1f m at %.1f m/s" % (self.n, run, reach, speed))
        h = heading(self.yaw)
        self.pos = add(self.pos, add(mul(h, run), [0, -drop, 0]))
        self.kick_angle = 0.0
        self.length += run
        self.wp(self.pos, speed)
        # the landing strip: long enough for the farthest flight, with a warning stripe
        land = max(landing, reach * 1.25 - run + 10)
        self.straight(land, speed, curbs, width, every=10.0)

    def turn(self, angle, radius, speed=None, bank=0.0, width=None, step_deg=None):
        """A flat or banked arc; positive angles turn right."""
        w = width or self.width
        side = 1 if angle > 0 else -1
        total = abs(angle)
        # banked pieces meet at ridges; finer pieces keep them low
        step_deg = step_deg or 7.5
        nseg = max(2, int(math.ceil(total / step_deg)))
        dpsi = total / nseg
        if speed is None:
            # what the tyres hold on the flat, plus what the banking adds
            mu = 0.9
            b = math.radians(bank)
            speed = math.sqrt(G * radius * (mu + math.tan(b)) / max(0.2, 1 - mu * math.tan(b))) * 0.8
            speed = min(speed, 30)
        # the banking builds up and dies away over several pieces, the first and last lying flat,
        # so no piece stands higher than its neighbour by more than a few centimetres where the car runs
        ramp = max(1, min(6, (nseg - 1) // 2)) if bank else 0

        def bank_at(phi):
            i = min(nseg - 1, int(phi / dpsi))
            return bank * min(1.0, min(i, nseg - 1 - i) / ramp) if ramp else bank
        self.boards += bend_boards("Bend%d" % len(self.boards), self.pos, self.yaw, side, radius, total, w, bank_at)
        y = self.pos[1]
        for i in range(nseg):
            yaw_mid = self.yaw + side * dpsi * (i + 0.5)
            # arc midpoint of this segment
            centre_dir = heading(self.yaw + side * 90)
            centre = add(self.pos, mul(centre_dir, radius))
            mid = add(centre, mul(heading(yaw_mid - side * 90), radius))
            mid[1] = y
            f = heading(yaw_mid)
            seg_len = 2 * (radius + w / 2) * math.tan(math.radians(dpsi / 2)) + 0.1
            b = bank
            if ramp:
                k = min(i, nseg - 1 - i)
                b = bank * min(1.0, k / ramp)
            right = cross([0, 1, 0], f)
            rb = math.radians(b)
            # banking tips the surface toward the turn's centre (the outer edge rises)
            up = add(mul([0, 1, 0], math.cos(rb)), mul(right, side * math.sin(rb)))
            start = sub(mid, mul(f, seg_len / 2))
            self.slab(start, f, up, seg_len, w)
            if i % 2 == 1 or i == nseg - 1:
                self.wp(mid, speed)
        centre = add(self.pos, mul(heading(self.yaw + side * 90), radius))
        self.yaw = (self.yaw + side * total) % 360
        end = add(centre, mul(heading(self.yaw - side * 90), radius))
        end[1] = y
        p0 = list(self.pos)
        self.pos = end
        self.length += radius * math.radians(total)
        self.wp(self.pos, speed)
        # pillars under the arc's middle
        mid = add(centre, mul(heading(self.yaw - side * (90 + total / 2)), radius))
        mid[1] = y
        self.pillars_along(p0, mid, w)
        self.pillars_along(mid, end, w)

    # -- props --
    def crates(self, ahead, lateral, count=3, size=1.4):
        """Breakable crates (Hit) standing on the road `ahead` metres on, spread across it."""
        h = heading(self.yaw)
        right = cross([0, 1, 0], h)
        debris = self.debris_template()
        for i in range(count):
            off = lateral[i % len(lateral)]
            p = add(add(self.pos, mul(h, ahead + (i // len(lateral)) * 3.0)), add(mul(right, off), [0, size / 2 + 0.02, 0]))
            o = self.box(self.uid("Crate"), p, [0, self.yaw, 0], [size, size, size], self.t["prop"], "plain", True,
                         self.props, [{"type": "RigidBody", "mass": 8, "angularDrag": 0.2},
                                      {"type": "Hit", "DestroyedObject": debris}])

    def debris_template(self):
        """What a crate leaves when it breaks: splinters flung out and falling, and a puff of dust.
        They are effects, not bodies, so a car that smashes through is never caught in them."""
        name = "L%02d_CrateDebris" % self.n
        if not any(t["name"] == name for t in self.templates):
            wood = self.t["prop"]
            self.templates.append({"name": name, "children": [
                {"name": "Splinters", "position": [0, 0.5, 0], "components": [
                    {"type": "ParticleEffect", "burst": 18, "rate": 0, "duration": 0.05, "lifetime": 1.6, "speed": 7,
                     "spread": 70, "gravity": 9.81, "drag": 0.1, "startSize": 0.45, "endSize": 0.35,
                     "startColor": rgb(wood), "endColor": rgb(wood, 0)}]},
                {"name": "Dust", "position": [0, 0.7, 0], "components": [
                    {"type": "ParticleEffect", "burst": 24, "rate": 0, "duration": 0.1, "lifetime": 1.2,
                     "speed": 3, "spread": 180, "gravity": -0.5, "startSize": 0.6, "endSize": 2.2,
                     "startColor": rgb(wood, 200), "endColor": rgb(wood, 0)}]}]})
        return name

    def ball_template(self):
        name = "L%02d_Ball" % self.n
        if not any(t["name"] == name for t in self.templates):
            self.templates.append({"name": name, "components": [
                {"type": "MeshRenderer", "mesh": "sphere", "radius": 0.5, "segments": 14, "color": rgb(self.t["accent"]), "material": "rubber"},
                {"type": "SphereCollider", "radius": 0.5, "restitution": 0.9},
                {"type": "RigidBody", "mass": 4}]})
        return name

    def thrower(self, ahead, lateral, aim_yaw, power=22.0):
        """A ball cannon on a tower beside the road, firing across it at a crate stack on a ledge
        on the far side whenever the player presses the fire button ("Fire1")."""
        h = heading(self.yaw)
        right = cross([0, 1, 0], h)
        base = add(add(self.pos, mul(h, ahead)), mul(right, lateral))
        base[1] = self.pos[1]
        ball = self.ball_template()
        yaw = (self.yaw + aim_yaw) % 360
        self.props.append({"name": self.uid("Thrower"), "position": r3(base), "rotation": [0, round(yaw, 3), 0], "children": [
            {"name": "Tower", "position": [0, -4, 0], "components": [
                {"type": "MeshRenderer", "mesh": "box", "size": [2.2, 8, 2.2], "color": rgb(self.t["pillar"]), "material": "metal"}]},
            # the barrel (a cylinder stands on its y) tipped forward, a little above level
            {"name": "Barrel", "position": [0, 0.9, 0.6], "rotation": [78, 0, 0], "components": [
                {"type": "MeshRenderer", "mesh": "cylinder", "radius": 0.55, "size": [1, 2.4, 1], "color": rgb(self.t["accent"]), "material": "metal"}]},
            # the muzzle faces along its z, where the balls fly
            {"name": "Muzzle", "position": [0, 1.15, 1.9], "rotation": [-12, 0, 0], "components": [
                {"type": "Throw", "ball": ball, "throwPower": power}]}]})
        self.grow(base)
        # the target: a ledge across the road with a stack of crates
        ledge = add(add(self.pos, mul(h, ahead)), mul(right, -lateral))
        ledge[1] = self.pos[1]
        self.box(self.uid("Ledge"), add(ledge, [0, -0.3, 0]), [0, self.yaw, 0], [5, 0.6, 5], self.t["edge"], "plain", True, self.decor)
        debris = self.debris_template()
        for i, (dx, dy) in enumerate(((-0.75, 0.7), (0.75, 0.7), (0, 2.12))):
            p = add(add(ledge, mul(h, dx)), [0, dy, 0])
            # springy boards: a cannon ball rebounds hard enough to smash them
            self.box(self.uid("Target"), p, [0, self.yaw, 0], [1.4, 1.4, 1.4], self.t["prop"], "plain", True, self.props,
                     [{"type": "RigidBody", "mass": 8, "angularDrag": 0.2}, {"type": "Hit", "DestroyedObject": debris}], bounce=0.9)

    def float_blocks(self, ahead, lateral, count=3, height=2.5):
        """Blocks hanging in the air beside the road; a touch pushes one back and lets it fall (Force)."""
        h = heading(self.yaw)
        right = cross([0, 1, 0], h)
        for i in range(count):
            p = add(add(self.pos, mul(h, ahead + i * 6)), add(mul(right, lateral), [0, height + (i % 2) * 1.2, 0]))
            self.box(self.uid("Block"), p, [0, self.yaw + 180, 0], [1.6, 1.6, 1.6], self.t["accent"], "plain", True, self.props,
                     [{"type": "RigidBody", "mass": 1, "useGravity": False, "drag": 0.3}, {"type": "Force"}])

    def fan_gate(self, ahead, hub_height=9.0, blade=4.5):
        """A big fan over the road (FanRotate), its blades turning in the road's cross-section."""
        h = heading(self.yaw)
        right = cross([0, 1, 0], h)
        base = add(self.pos, mul(h, ahead))
        span = self.width / 2 + 1.5
        for side in (-1, 1):
            p = add(base, add(mul(right, side * span), [0, hub_height / 2, 0]))
            self.box(self.uid("FanPost"), p, [0, self.yaw, 0], [0.8, hub_height, 0.8], self.t["pillar"], "metal", True, self.decor)
        self.box(self.uid("FanBeam"), add(base, [0, hub_height, 0]), [0, self.yaw, 0], [span * 2 + 0.8, 0.8, 0.8],
                 self.t["pillar"], "metal", True, self.decor)
        blades = []
        for k in range(4):
            blades.append({"name": "Blade%d" % k, "rotation": [0, 0, k * 90], "children": [
                {"name": "Vane", "position": [0, blade / 2 + 0.4, 0], "components": [
                    {"type": "MeshRenderer", "mesh": "box", "size": [0.9, blade, 0.15], "color": rgb(self.t["edge"]), "material": "plain"}]}]})
        blades.append({"name": "Hub", "rotation": [90, 0, 0], "components": [
            {"type": "MeshRenderer", "mesh": "cylinder", "radius": 0.7, "size": [1, 0.6, 1], "color": rgb(self.t["accent"]), "material": "metal"}]})
        self.props.append({"name": self.uid("Fan"), "position": r3(add(base, [0, hub_height, -0.8])),
                           "rotation": [0, round(self.yaw, 3), 0],
                           "components": [{"type": "FanRotate"}], "children": blades})

    def tube(self, run, radius=5.2, slats=14, speed=24):
        """A rotating tube (tubeRotaion) around the road: the road runs through, the tube turns."""
        h = heading(self.yaw)
        centre = add(self.pos, add(mul(h, run / 2), [0, 1.2, 0]))
        # the tube turns about its local x, which lies along the road
        rot = euler_from_basis(h, [0, 1, 0], cross(h, [0, 1, 0]))
        kids = []
        for k in range(slats):
            phi = 360.0 * k / slats
            a = math.radians(phi)
            color = self.t["accent"] if k % 2 else self.t["prop"]
            kids.append({"name": "Slat%d" % k, "position": r3([0, radius * math.cos(a), radius * math.sin(a)]),
                         "rotation": [round(phi, 3), 0, 0],
                         "components": [{"type": "MeshRenderer", "mesh": "box", "size": [run, 0.35, 2 * math.pi * radius / slats * 0.55],
                                         "color": rgb(color), "material": "metal"}]})
        self.props.append({"name": self.uid("Tube"), "position": r3(centre), "rotation": rot,
                           "components": [{"type": "tubeRotaion"}], "children": kids})
        self.straight(run, speed, every=run / 2)

    def showpiece(self, ahead, lateral, color=None):
        """A car sculpture turning on a plinth beside the road (CarRotation)."""
        h = heading(self.yaw)
        right = cross([0, 1, 0], h)
        p = add(add(self.pos, mul(h, ahead)), mul(right, lateral))
        self.box(self.uid("Plinth"), add(p, [0, -2.5, 0]), [0, 0, 0], [4, 5, 4], self.t["pillar"], "metal", False, self.decor)
        # the turntable's local z points up, so CarRotation spins it about the vertical
        self.props.append({"name": self.uid("Turntable"), "position": r3(add(p, [0, 0.1, 0])), "rotation": [-90, 0, 0],
                           "components": [{"type": "CarRotation"}],
                           "children": [{"name": "Statue", "position": [0, 0, 0.75], "rotation": [90, 0, 0], "components": [
                               {"type": "MeshRenderer", "mesh": "car_body", "size": [1.9, 1.3, 4.3],
                                "color": rgb(color or self.t["accent"]), "material": "paint"}]}]})

    # -- finish and output --
    def finish(self, runout=36.0):
        if abs(((self.yaw + 180) % 360) - 180) > 1e-6:
            raise SystemExit("level %d: the finish must head +z, the road heads %.1f degrees" % (self.n, self.yaw))
        p0 = list(self.pos)
        f = [0, 0, 1]
        self.straight(8, 20)
        gate = list(self.pos)
        self.slab(gate, f, [0, 1, 0], 6, self.width + 0.2, "#ffffff", "checker", "FinishLine")
        self.straight(runout, 14, curbs=True, every=12)
        end = list(self.pos)
        # the gate
        for side in (-1, 1):
            self.box(self.uid("GatePost"), add(gate, [side * (self.width / 2 + 0.8), 3.5, 3]), [0, 0, 0], [0.8, 7, 0.8],
                     self.t["edge"], "metal", True, self.decor)
        self.box("FinishBanner", add(gate, [0, 7.3, 3]), [0, 0, 0], [self.width + 2.4, 1.4, 0.4], "#ffffff", "checker", False, self.decor)
        # the end wall of the run-out keeps a fast car on the course
        self.box("RunOutWall", add(end, [0, 1, -0.5]), [0, 0, 0], [self.width + 1, 2, 1], self.t["edge"], "plain", True, self.decor)
        zone = {"type": "LevelCompleted"}
        zone.update({k: v for k, v in SCENE.items()})
        for k in range(1, 21):
            zone["_Level%d" % k] = ROOT_NAME.format(n=k)
        self.finish_zone = {"name": "FinishZone", "position": r3(add(gate, [0, 2.5, 3])),
                            "components": [{"type": "BoxCollider", "size": [self.width + 1, 5, 4], "isTrigger": True}, zone]}
        self.waypoints[-1] = r3(add(end, [0, 0.5, -3]))
        self.end = end

    def check_clearance(self):
        """No road may pass through or just above another part of the course."""
        pts = self.samples
        for i, (a, pa, wa) in enumerate(pts):
            for (b, pb, wb) in pts[i + 1:]:
                if b - a < 14:
                    continue
                dx, dz = pa[0] - pb[0], pa[2] - pb[2]
                flat = math.hypot(dx, dz)
                if flat < (wa + wb) / 2 + 0.3 and abs(pa[1] - pb[1]) < 5.5:
                    raise SystemExit("level %d: road pieces %d and %d come within %.1f m (heights %.1f, %.1f)"
                                     % (self.n, a, b, flat, pa[1], pb[1]))

    def scenery(self, count=28):
        """Themed features scattered on the ground around the course, the same every build."""
        import random
        rnd = random.Random(1000 + self.n)
        kind = SCENERY[self.theme]
        out = []
        pad = 70.0
        for i in range(count):
            x = rnd.uniform(self.min[0] - pad, self.max[0] + pad)
            z = rnd.uniform(self.min[2] - pad, self.max[2] + pad)
            yaw = rnd.uniform(0, 360)
            k = rnd.uniform(0.7, 1.5)
            name = "%s%d" % (kind.capitalize(), i)
            parts = []

            def part(mesh, pos, size=None, radius=None, color=None, material="plain", rot=None):
                c = {"type": "MeshRenderer", "mesh": mesh, "color": rgb(color), "material": material}
                if size:
                    c["size"] = r3(size)
                if radius:
                    c["radius"] = round(radius, 3)
                    c["segments"] = 10
                o = {"name": "P%d" % len(parts), "position": r3(pos), "components": [c]}
                if rot:
                    o["rotation"] = rot
                parts.append(o)
            if kind == "rocks":
                part("box", [0, 1.2 * k, 0], [4 * k, 2.4 * k, 3 * k], color=self.t["pillar"], rot=[8, 20, 5])
                part("box", [1.5 * k, 0.7 * k, 1.2 * k], [2 * k, 1.4 * k, 2 * k], color=self.t["prop"], rot=[0, 45, 10])
            elif kind == "mesas":
                h = 10 * k
                part("box", [0, h / 2, 0], [16 * k, h, 12 * k], color=self.t["pillar"])
                part("box", [0, h + 1, 0], [12 * k, 2, 9 * k], color=self.t["prop"])
            elif kind == "trees":
                part("cylinder", [0, 2 * k, 0], [1, 4 * k, 1], radius=0.35 * k, color="#6b4a2b")
                part("sphere", [0, 5 * k, 0], radius=2.4 * k, color=self.t["pillar"] if self.theme == "windy" else "#3f8f3a")
            elif kind == "pines":
                part("cylinder", [0, 1.5 * k, 0], [1, 3 * k, 1], radius=0.3 * k, color="#5a3d22")
                for j, (y, r) in enumerate(((3.5, 2.2), (5.2, 1.7), (6.6, 1.1))):
                    part("sphere", [0, y * k, 0], radius=r * k, color="#2f6d4f" if j < 2 else "#f4f8fb")
            elif kind == "clouds":
                y = rnd.uniform(4, 14)
                for j in range(3):
                    part("sphere", [j * 3 * k - 3 * k, y + (j % 2), 0], radius=(2.5 + j % 2) * k, color="#ffffff")
            elif kind == "beacons":
                h = 10 * k
                part("box", [0, h / 2, 0], [1.2, h, 1.2], color=self.t["pillar"], material="metal")
                part("sphere", [0, h + 0.8, 0], radius=0.9, color=self.t["accent"], material="emissive")
            elif kind == "towers":
                for j in range(3):
                    part("box", [0, 1.5 + j * 3.05, 0], [3 * k, 3, 3 * k], color=self.t["accent"] if j % 2 else self.t["prop"], rot=[0, j * 20, 0])
            elif kind == "embers":
                part("box", [0, 1 * k, 0], [3 * k, 2 * k, 3 * k], color=self.t["pillar"], rot=[10, 30, 15])
                part("sphere", [0.8 * k, 0.6 * k, 0.8 * k], radius=0.9 * k, color=self.t["accent"], material="emissive")
            out.append({"name": name, "position": r3([x, 0, z]), "rotation": [0, round(yaw, 1), 0], "children": parts})
        return out

    def build(self):
        self.check_clearance()
        check_boards(self.n, self.track + self.decor, self.boards)
        pad = 160.0
        cx, cz = (self.min[0] + self.max[0]) / 2, (self.min[2] + self.max[2]) / 2
        sx, sz = self.max[0] - self.min[0] + 2 * pad, self.max[2] - self.min[2] + 2 * pad
        ground = {"name": "Ground", "layer": "Plane", "position": r3([cx, -1, cz]),
                  "components": [{"type": "MeshRenderer", "mesh": "box", "size": r3([sx, 2, sz]), "color": rgb(self.t["ground"]),
                                  "material": "ground", "castShadows": False},
                                 {"type": "BoxCollider", "size": r3([sx, 2, sz])}]}
        root = {"name": ROOT_NAME.format(n=self.n), "active": False,
                "components": [{"type": "AutopilotPath", "waypoints": self.waypoints, "speeds": self.speeds, "cruiseSpeed": 20}],
                "children": [
                    ground,
                    {"name": "Road", "children": self.track},
                    {"name": "Props", "children": self.props},
                    {"name": "Decor", "children": self.decor + [{"name": "Chevrons", "children": self.boards}]},
                    {"name": "Scenery", "children": self.scenery()},
                    self.finish_zone,
                ]}
        doc = {"comment": "Level %d, \"%s\": built by scripts/levelgen.py; edit the generator, not this file." % (self.n, self.name)}
        if self.templates:
            doc["templates"] = self.templates
        doc["objects"] = [root]
        return doc


# ---- The levels ---------------------------------------------------------------------------------

def level04():
    L = Level(4, "Rolling Dunes", "dunes")
    L.start()
    L.straight(60, curbs=True)
    L.slope(50, 6)
    L.slope(50, -5)
    L.turn(40, 45)
    L.straight(40)
    L.turn(-40, 45)
    L.slope(40, 4)
    L.slope(40, -4)
    L.showpiece(10, 14)
    L.straight(50, curbs=True)
    L.finish()
    return L


def level05():
    L = Level(5, "Canyon Hop", "canyon")
    L.start()
    L.straight(50)
    # both jumps come down on a wide, long landing apron, where a car that lands crooked has
    # room to straighten before the road narrows again
    L.kicker(12, 10, 24)
    L.gap(10, 1, 24, landing=60, width=14)
    # a run-out after the landing, so the car is settled and slowed before the bend
    L.straight(15)
    L.turn(60, 40)
    L.straight(30)
    L.turn(-60, 40)
    # a long straight to line the car up with the second ramp
    L.straight(70)
    # as steep and fast as the first jump: a steeper one came down nose first and slewed the car
    L.kicker(12, 10, 24)
    L.gap(14, 1, 24, landing=60, width=14)
    L.straight(30)
    L.finish()
    return L


def level06():
    L = Level(6, "Crate Alley", "meadow")
    L.start()
    L.crates(25, [-2.2, 0, 2.2], 3)
    L.straight(45, curbs=True)
    L.turn(90, 32)
    L.crates(12, [-1.5, 1.5], 4)
    L.straight(35)
    L.turn(-90, 32)
    L.kicker(10, 8, 24)
    L.gap(8, 0.5, 24)
    L.crates(-14, [-2.5, 0, 2.5], 3)
    L.finish()
    return L


def level07():
    L = Level(7, "Switchback", "alpine", width=7)
    L.start()
    L.straight(30)
    L.turn(70, 28)
    L.slope(40, 5)
    L.turn(-140, 28)
    L.slope(40, -4)
    L.turn(70, 28)
    L.straight(30)
    L.showpiece(5, -12)
    L.straight(20)
    L.finish()
    return L


def level08():
    L = Level(8, "Sky Bridge", "sky")
    L.start()
    L.straight(30)
    # the bridges are narrower than the road and railed: a car that drifts bumps the rail
    # instead of dropping into the sky
    L.narrow(50, 5.0, curbs=True)
    L.straight(16)
    L.kicker(10, 10, 22)
    L.gap(10, 0, 22, curbs=True)
    L.narrow(40, 5.0, curbs=True)
    L.turn(40, 60, speed=16)
    L.turn(-40, 60, speed=16)
    L.narrow(30, 5.0, curbs=True)
    L.finish()
    return L


def level09():
    L = Level(9, "Windmill Run", "windy")
    L.start()
    L.fan_gate(20)
    L.straight(40)
    L.turn(90, 32, bank=15)
    L.fan_gate(15)
    L.straight(30)
    L.turn(-90, 32, bank=15)
    L.fan_gate(12)
    L.fan_gate(32)
    L.straight(45)
    L.finish()
    return L


def level10():
    L = Level(10, "The Tube", "tube")
    L.start()
    L.straight(20)
    L.tube(40)
    L.kicker(10, 10, 24)
    L.gap(10, 1, 24)
    L.tube(30)
    L.turn(90, 35)
    L.straight(20)
    L.turn(-90, 35)
    L.tube(40)
    L.straight(10)
    L.finish()
    return L


def level11():
    L = Level(11, "Banked Bowl", "bowl")
    L.start()
    L.straight(40)
    L.kicker(14, 12, 28)
    L.gap(18, 3, 28)
    L.turn(90, 30, bank=20)
    L.straight(25)
    L.turn(-180, 30, bank=20)
    L.straight(20)
    L.turn(90, 30, bank=20)
    L.straight(30)
    L.finish()
    return L


def level12():
    L = Level(12, "Mountain Pass", "mountain")
    L.start()
    L.straight(40)
    L.slope(60, 12, speed=22)
    L.turn(60, 40)
    L.slope(50, 8, speed=22)
    L.turn(-120, 40)
    L.straight(30)
    L.kicker(12, 10, 25)
    L.gap(15, 3.5, 25)
    L.slope(60, -10)
    L.turn(60, 40)
    L.crates(20, [-2, 2], 2)
    L.straight(60)
    L.showpiece(20, 14)
    L.straight(40)
    L.finish()
    return L


def level13():
    L = Level(13, "Stairway", "stairs")
    L.start()
    L.straight(40)
    L.slope(60, 14, speed=22)
    L.straight(20)
    for run, drop in ((10, 3), (11, 3.5), (12, 4)):
        L.kicker(8, 8, 25)
        L.gap(run, drop, 25, landing=22)
    L.turn(90, 32)
    L.slope(50, 8, speed=22)
    L.turn(-90, 32)
    L.kicker(8, 8, 25)
    L.gap(12, 5, 25)
    L.straight(40)
    L.finish()
    return L


def level14():
    L = Level(14, "Glacier Run", "glacier")
    L.start()
    L.straight(40)
    L.turn(-60, 40, bank=12)
    L.narrow(40, 4.2, speed=17)
    L.turn(60, 40, bank=12)
    L.crates(15, [-2.5, 0, 2.5], 3)
    L.straight(40)
    L.kicker(12, 10, 26)
    L.gap(14, 2, 26)
    L.turn(90, 35, bank=15)
    L.slope(50, 6, speed=22)
    L.turn(-90, 35, bank=15)
    L.narrow(40, 4.0, speed=17)
    L.straight(30)
    L.finish()
    return L


def level15():
    L = Level(15, "Big Air", "loop")
    L.start()
    L.straight(50)
    L.kicker(14, 14, 28)
    L.gap(20, 4, 28)
    L.turn(-60, 40, bank=15)
    L.turn(60, 40, bank=15)
    L.straight(40)
    L.turn(90, 32)
    L.straight(20)
    L.turn(-90, 32)
    L.kicker(10, 10, 25)
    L.gap(12, 1, 25)
    L.finish()
    return L


def level16():
    L = Level(16, "Block Party", "blocks")
    L.start()
    L.float_blocks(10, -7, 3)
    L.thrower(20, 9, -90)
    L.crates(25, [-2, 2], 4)
    L.straight(45)
    L.turn(90, 32)
    L.float_blocks(5, 7, 3)
    L.crates(15, [-2.5, 0, 2.5], 3)
    L.straight(35)
    L.turn(-90, 32)
    L.thrower(10, -9, 90)
    L.crates(20, [0], 2)
    L.straight(40)
    L.kicker(10, 10, 25)
    L.gap(10, 1, 25)
    L.finish()
    return L


def level17():
    L = Level(17, "Spin Cycle", "spin", width=7)
    L.start()
    L.straight(20)
    L.tube(35, radius=4.8)
    L.fan_gate(15)
    L.straight(30)
    L.turn(-90, 30)
    L.narrow(35, 4.0)
    L.turn(90, 30)
    L.tube(35, radius=4.8)
    L.fan_gate(10)
    L.straight(20)
    L.finish()
    return L


def level18():
    L = Level(18, "Wall Ride", "wall")
    L.start()
    L.straight(50)
    L.turn(120, 28, bank=42, speed=20)
    L.straight(20)
    L.turn(-120, 28, bank=42, speed=20)
    L.kicker(10, 10, 25)
    L.gap(10, 1, 25)
    L.turn(-90, 30, bank=30, speed=19)
    L.turn(90, 30, bank=30, speed=19)
    L.straight(30)
    L.finish()
    return L


def level19():
    L = Level(19, "Gauntlet", "lava")
    L.start()
    L.straight(30)
    L.crates(5, [-2, 2], 2)
    L.kicker(12, 10, 26)
    L.gap(14, 2, 26)
    L.fan_gate(10)
    L.turn(90, 32, bank=20)
    L.straight(14, speed=16)
    L.narrow(40, 4.0, speed=14)
    L.tube(30)
    L.turn(-90, 32, bank=20)
    L.slope(50, 8, speed=22)
    L.kicker(10, 8, 26)
    L.gap(16, 5, 26)
    L.float_blocks(5, -7, 3)
    L.turn(-60, 40)
    L.turn(60, 40)
    L.straight(30)
    L.turn(-90, 30, bank=38, speed=20)
    L.straight(20)
    L.turn(90, 30, bank=38, speed=20)
    L.straight(24)
    for run, drop in ((9, 2.5), (10, 3)):
        L.kicker(8, 8, 25)
        L.gap(run, drop, 25, landing=22)
    L.finish()
    return L


def level20():
    L = Level(20, "Grand Finale", "night")
    L.start()
    L.straight(50)
    L.kicker(14, 14, 28)
    L.gap(20, 4, 28)
    L.straight(30)
    L.kicker(12, 10, 26)
    L.gap(14, 2, 26)
    L.turn(90, 28, bank=32, speed=19)
    L.tube(30)
    L.fan_gate(10)
    L.turn(-90, 28, bank=32, speed=19)
    L.straight(14, speed=16)
    L.narrow(40, 4.0, speed=14)
    L.crates(10, [-2.5, 0, 2.5], 3)
    L.straight(30)
    L.thrower(10, 10, -90)
    L.slope(50, 8, speed=22)
    L.kicker(10, 8, 26)
    L.gap(16, 5, 26)
    L.showpiece(10, -14)
    L.straight(20)
    L.turn(90, 30, bank=40, speed=20)
    L.crates(8, [-2.5, 0, 2.5], 3)
    L.straight(24)
    L.turn(-90, 30, bank=40, speed=20)
    L.fan_gate(12)
    L.kicker(10, 8, 26)
    L.gap(14, 4, 26)
    L.finish()
    return L


# ---- The hand-laid levels 1 to 3 -----------------------------------------------------------------
# Their roads are kept as they were laid; the generator only reads their bends and jumps off the
# road slabs and writes their warning boards (the "Chevrons" group under Decor).
HAND_LAID = (1, 2, 3)


def road_slabs(doc):
    root = doc["objects"][0]
    road = next(c for c in root["children"] if c["name"] == "Road")
    out = []
    for o in road["children"]:
        if not o["name"].startswith("Road"):
            continue
        size = next(c["size"] for c in o["components"] if c["type"] == "BoxCollider")
        pitch, yaw = o["rotation"][0], o["rotation"][1]
        f = [math.sin(math.radians(yaw)) * math.cos(math.radians(pitch)), -math.sin(math.radians(pitch)),
             math.cos(math.radians(yaw)) * math.cos(math.radians(pitch))]
        top = add(o["position"], [0, TRACK_THICKNESS / 2, 0])
        out.append(dict(yaw=yaw, pitch=pitch, width=size[0], run=size[2], start=sub(top, mul(f, size[2] / 2)),
                        end=add(top, mul(f, size[2] / 2))))
    return out


def hand_laid_boards(doc, bends=None, lift=BOARD_LIFT):
    """The warning boards of a hand-laid level, their middles `lift` above the road; the bends
    found (first and last slab, side, radius, yaw step) and narrow landing strips go to `bends`
    when given."""
    slabs = road_slabs(doc)
    boards = []
    i = 0
    while i < len(slabs):
        a = slabs[i]
        # a bend: flat slabs whose headings step the same way
        j = i
        step = None
        # (the pieces of one bend are all of one length, which no straight beside it shares)
        while (j + 1 < len(slabs) and abs(slabs[j + 1]["pitch"]) < 0.5 and abs(a["pitch"]) < 0.5
               and abs(slabs[j + 1]["run"] - a["run"]) < 0.05):
            d = ((slabs[j + 1]["yaw"] - slabs[j]["yaw"] + 180) % 360) - 180
            if abs(d) < 0.5 or (step is not None and d * step <= 0):
                break
            step = d
            j += 1
        if step is not None:
            side = 1 if step > 0 else -1
            dpsi = abs(step)
            radius = (a["run"] - 0.1) / (2 * math.tan(math.radians(dpsi / 2))) - a["width"] / 2
            entry_yaw = a["yaw"] - side * dpsi / 2
            total = dpsi * (j - i + 1)
            boards += bend_boards("Bend%d" % len(boards), a["start"], entry_yaw, side, radius, total, a["width"], lambda phi: 0.0, lift)
            if bends is not None:
                bends.append(dict(first=i, last=j, side=side, radius=radius, step=dpsi))
            i = j + 1
            continue
        # a jump: slabs tipping ever more nose up, then a gap before the next slab
        j = i
        while j + 1 < len(slabs) and slabs[j + 1]["pitch"] < slabs[j]["pitch"] < 0 and a["pitch"] < 0:
            j += 1
        if a["pitch"] < 0 and j + 1 < len(slabs) and length(sub(slabs[j + 1]["start"], slabs[j]["end"])) > 3:
            boards += jump_boards("Jump%d" % len(boards), a["start"], a["yaw"], a["width"], lift)
            if bends is not None and slabs[j + 1]["width"] <= a["width"] + 0.01:
                # a landing strip no wider than the road: railed too (a wide apron is not)
                bends.append(dict(landing=j + 1))
            i = j + 1
            continue
        i += 1
    return boards


# Hand-laid levels whose bends, the short straight between the two bends of an S and a landing
# strip as narrow as the road get a rail on each side, and whose curbs are raised into rails: a
# first-time player who runs a bend wide, or lands crooked, glances off the rail and drives on
# instead of dropping off.
RAILED_BENDS = (2, 3)
# A rail is a barrier, not a curb: the car's chassis rides about half a metre up, so a curb's
# top meets the chassis' lower edge and a car that runs into one climbs it and hangs there, and
# a rail that meets only the chassis' lower half rolls the car over it. A rail standing higher
# than the whole chassis side, and slippery, turns the car along it: it glances off and drives on.
RAIL = [0.5, 1.3]       # width and height of a rail
RAIL_LIFT = 0.5         # a rail's middle above the road's top: its top 1.15 m up
RAIL_FRICTION = 0.2
RAILED_BOARD_LIFT = BOARD_LIFT + 0.45  # boards beside a rail stand clear above it
RAIL_OVERLAP = 0.5      # how far an outside rail reaches past each end of its slab's edge


def hand_laid_rails(doc, bends):
    """Rails along both edges of every bend slab, of a flat slab between two bends and of a
    narrow landing strip (`bends` as hand_laid_boards finds them). Along a run of neighbouring
    railed slabs each edge is one unbroken line: the road-facing side of each slab's rail runs
    from where its edge meets the previous slab's edge to where it meets the next one's, so no
    rail end stands into the road (two bends of an S, or a bend and a straight, seldom line up
    exactly). Where the line turns toward the road a rail reaches on past the joint, hidden
    behind its neighbour, so a car sliding along it meets a face, never an end."""
    slabs = road_slabs(doc)
    curb = next(o for o in next(c for c in doc["objects"][0]["children"] if c["name"] == "Road")["children"]
                if o["name"].startswith("Curb"))
    look = next(c for c in curb["components"] if c["type"] == "MeshRenderer")
    railed = set()
    for b in bends:
        if "landing" in b:
            railed.add(b["landing"])
    bends = [b for b in bends if "landing" not in b]
    for b in bends:
        railed.update(range(b["first"], b["last"] + 1))
    for a, b in zip(bends, bends[1:]):
        if b["first"] == a["last"] + 2 and abs(slabs[a["last"] + 1]["pitch"]) < 0.5:
            railed.add(a["last"] + 1)
    runs = []
    for k in sorted(railed):
        if runs and runs[-1][-1] == k - 1:
            runs[-1].append(k)
        else:
            runs.append([k])

    def flat(v):
        return [v[0], 0.0, v[2]]


    def meet(p, d, q, e):
        """Where the line p + t d meets q + u e on the ground (None when they run alike)."""
        den = d[0] * e[2] - d[2] * e[0]
        if abs(den) < 1e-6:
            return None
        t = ((q[0] - p[0]) * e[2] - (q[2] - p[2]) * e[0]) / den
        return add(p, mul(d, t))

    rails = []

    def rail(a, b, back=0.0, on=0.0, side=1):
        """A rail whose road-facing side runs from a to b on the ground, reaching `back` before a
        and `on` past b."""
        seg = flat(sub(b, a))
        f = norm(seg)
        right, up, fwd = basis(f, [0, 1, 0])
        mid = add(mul(add(a, b), 0.5), mul(f, (on - back) / 2))
        mid[1] = (a[1] + b[1]) / 2
        centre = add(add(mid, mul(right, side * RAIL[0] / 2)), [0, RAIL_LIFT, 0])
        size = [RAIL[0], RAIL[1], round(length(seg) + back + on, 3)]
        rails.append({"name": "Rail%d" % len(rails), "position": r3(centre), "rotation": euler_from_basis(right, up, fwd),
                      "components": [dict(look, size=size), {"type": "BoxCollider", "size": size, "friction": RAIL_FRICTION}]})

    for run in runs:
        for side in (-1, 1):
            # each slab's edge as a line: a point on it and its way
            lines = []
            for k in run:
                sl = slabs[k]
                f = norm(flat(sub(sl["end"], sl["start"])))
                right = cross([0, 1, 0], f)
                off = mul(right, side * sl["width"] / 2)
                lines.append((add(sl["start"], off), add(sl["end"], off), f))
            # the road beyond each end of the run: its edge line, when a flat road slab goes on there
            def beyond(k):
                if not 0 <= k < len(slabs) or abs(slabs[k]["pitch"]) > 5:
                    return None
                sl = slabs[k]
                f = norm(flat(sub(sl["end"], sl["start"])))
                if length(sub(flat(sl["start"]), flat(slabs[run[0]]["start"] if k < run[0] else slabs[run[-1]]["end"]))) > sl["run"] + 1:
                    return None
                off = mul(cross([0, 1, 0], f), side * sl["width"] / 2)
                return (add(sl["start"], off), f, add(sl["end"], off))
            before, after = beyond(run[0] - 1), beyond(run[-1] + 1)
            joints = [lines[0][0]]
            if before:
                # where the edge before meets this one: the rail starts there, flush with its line
                m = meet(before[0], before[1], lines[0][0], lines[0][2])
                if m is not None and length(flat(sub(m, lines[0][0]))) < 3:
                    joints[0] = [m[0], lines[0][0][1], m[2]]
            for (a0, a1, fa), (b0, b1, fb) in zip(lines, lines[1:]):
                m = meet(a1, fa, b0, fb)
                joints.append(m if m is not None else mul(add(a1, b0), 0.5))
            joints.append(lines[-1][1])
            if after:
                m = meet(lines[-1][1], lines[-1][2], after[0], after[1])
                if m is not None and length(flat(sub(m, lines[-1][1]))) < 3:
                    joints[-1] = [m[0], lines[-1][1][1], m[2]]
            for i, (a0, a1, f) in enumerate(lines):
                a, b = joints[i], joints[i + 1]
                seg = flat(sub(b, a))
                length_ = length(seg)
                if length_ < 1e-3:
                    continue
                f = norm(seg)
                right, up, fwd = basis(f, [0, 1, 0])

                def reach(first, then):
                    # on past a joint where the edge, going from `first` to `then`, turns toward
                    # the road: there the rail's end is hidden behind its neighbour
                    turn = first[0] * then[2] - first[2] * then[0]  # > 0: the edge turns to the left
                    return RAIL_OVERLAP if turn * side > 1e-6 else 0.0
                back = reach(lines[i - 1][2], f) if i > 0 else (reach(before[1], f) if before else 0.0)
                on = reach(f, lines[i + 1][2]) if i + 1 < len(lines) else (reach(f, after[1]) if after else 0.0)
                rail(a, b, back, on, side)
            # the edge before (or after) the run goes on along its own line up to the joint, so no
            # gap opens between them where a car sliding along would meet a rail's end
            if before:
                gap = flat(sub(joints[0], before[2]))
                if 0.05 < length(gap) < 3 and dot(gap, before[1]) > 0:
                    rail(before[2], joints[0], 0.0, 0.0, side)
            if after:
                gap = flat(sub(after[0], joints[-1]))
                if 0.05 < length(gap) < 3 and dot(gap, after[1]) > 0:
                    rail(joints[-1], after[0], 0.0, 0.0, side)
    return rails


def curbs_to_rails(road):
    """The hand-laid curbs (0.7 m, their middle 0.2 m above the road) raised into rails where
    they stand, so the railed levels have one kind of edge. A curb already raised is left."""
    for o in road:
        if not o["name"].startswith("Curb"):
            continue
        draw = next(c for c in o["components"] if c["type"] == "MeshRenderer")
        hit = next(c for c in o["components"] if c["type"] == "BoxCollider")
        if abs(hit["size"][1] - 0.7) > 1e-6:
            continue
        # both stand 0.15 m into the road's top; the rail reaches higher
        up = basis_from_euler(o.get("rotation", [0, 0, 0]))[1]
        o["position"] = r3(add(o["position"], mul(up, RAIL_LIFT - 0.2)))
        for c in (draw, hit):
            c["size"] = [c["size"][0], RAIL[1], c["size"][2]]
        hit["friction"] = RAIL_FRICTION


def write_hand_laid(n):
    path = os.path.join(OUT, "level%02d.json" % n)
    with open(path) as f:
        doc = json.load(f)
    decor = next(c for c in doc["objects"][0]["children"] if c["name"] == "Decor")
    decor["children"] = [c for c in decor["children"] if c["name"] != "Chevrons"]
    road_group = next(c for c in doc["objects"][0]["children"] if c["name"] == "Road")
    road_group["children"] = [c for c in road_group["children"] if not c["name"].startswith("Rail")]
    bends = []
    boards = hand_laid_boards(doc, bends, RAILED_BOARD_LIFT if n in RAILED_BENDS else BOARD_LIFT)
    rails = hand_laid_rails(doc, bends) if n in RAILED_BENDS else []
    if n in RAILED_BENDS:
        curbs_to_rails(road_group["children"])
    road_group["children"] += rails
    road = road_group["children"]
    check_boards(n, road + decor["children"], boards)
    decor["children"].append({"name": "Chevrons", "children": boards})
    print("level %2d (hand-laid)       %d warning boards, %d rails" % (n, len(boards), len(rails)))
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


LEVELS = {n: globals()["level%02d" % n] for n in range(4, 21)}


def main(argv):
    report = "--report" in argv
    wanted = [int(a) for a in argv if a.isdigit()] or list(HAND_LAID) + sorted(LEVELS)
    os.makedirs(OUT, exist_ok=True)
    for n in wanted:
        if n in HAND_LAID:
            if not report:
                write_hand_laid(n)
            continue
        L = LEVELS[n]()
        doc = L.build()
        print("level %2d %-18s %5.0f m of road, %3d pieces, %2d waypoints" % (n, L.name, L.length, len(L.track), len(L.waypoints)))
        if report:
            continue
        with open(os.path.join(OUT, "level%02d.json" % n), "w") as f:
            json.dump(doc, f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main(sys.argv[1:])
