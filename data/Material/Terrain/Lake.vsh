vs_2_0
// A lake's water vertex (the ground's 16-byte record): x, y as int16 world position x 48, the part's height value
// (x 256), alpha; u, v the same as x, y; the normal bytes 127, 127 and the rim's alpha x 255.
// Out: t0 and t1 two layers of the water texture drifting across each other, d0.a the rim's alpha.
def c240, 0.0208333333333333, 0.0208333333333333, 0.00390625, 0
def c241, 0.0026041666666667, 0.0026041666666667, 0.00392156862745098, 1
def c242, 0.021, 0.013, -0.017, 0.024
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
mov r7, c10
mad oT0.xy, r7.x, c242.xy, r3
mad oT1.xy, r7.x, c242.zw, r3.yx
mul r6, v2.z, c241.z
mov oD0, r6
