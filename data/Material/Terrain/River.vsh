vs_2_0
// A river's water vertex (the ground's 16-byte record): x, y as int16 world position x 48, the part's height value
// (x 256), alpha; u across the river and v along it as int16 x 1024; the normal bytes 127, 127, 255.
// Out: t0 and t1 two layers of the water texture flowing along the river at different speeds, d0.a = 1.
def c240, 0.0208333333333333, 0.0208333333333333, 0.00390625, 0
def c241, 0.0029296875, 0.0078125, 0.00392156862745098, 1
def c242, -0.35, -0.2, 0.37, 0.61
dcl_position v0
dcl_texcoord0 v1
dcl_normal v2
mul r0.xyz, v0, c240
mov r0.w, c241.w
mul r1, r0.x, c41
mad r1, r0.y, c42, r1
mad r1, r0.z, c43, r1
add r1, r1, c44
mul r2, r1.x, c0
mad r2, r1.y, c1, r2
mad r2, r1.z, c2, r2
mad oPos, r1.w, c3, r2
mul r3.xy, v1, c241.xy
mov r4.x, r3.x
mov r7, c10
mad r4.y, r7.x, c242.x, r3.y
mov oT0.xy, r4
mad r5.x, r3.x, c242.z, c242.w
mad r5.y, r7.x, c242.y, r3.y
mov oT1.xy, r5
mul r6, v2.z, c241.z
mov oD0, r6
