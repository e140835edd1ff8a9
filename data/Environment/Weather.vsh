vs_2_0
// A weather particle's 20-byte vertex: the position relative to its tiling cell (three floats), the copy's number
// (a float; the cell's translation is transform n, registers 41 + 4n to 44 + 4n) and the corner's texture bytes.
// Projected by worldToProjection (registers 0 to 3). The colour (register 14) carries the weather's intensity in
// alpha; the particle fades out between the two distances of the inverse scale (register 13: -fadeEnd,
// 1 / (fadeStart - fadeEnd), -fadeEnd2, 1 / (fadeStart2 - fadeEnd2)) measured from the eye (register 8).
// Out: t0 the texture coordinates, d0 the colour with the faded alpha.
def c240, 4, 1, 0.00392156862745098, 0
dcl_position v0
dcl_texcoord1 v1
dcl_texcoord0 v2
mul r0.x, v1.x, c240.x
mova a0.x, r0.x
mul r1, v0.x, c41[a0.x]
mad r1, v0.y, c42[a0.x], r1
mad r1, v0.z, c43[a0.x], r1
add r1, r1, c44[a0.x]
mov r1.w, c240.y
mul r2, r1.x, c0
mad r2, r1.y, c1, r2
mad r2, r1.z, c2, r2
add oPos, r2, c3
add r3.xyz, r1, -c8
dp3 r3.w, r3, r3
rsq r3.w, r3.w
rcp r3.w, r3.w
add r4.x, r3.w, c13.x
mul r4.x, r4.x, c13.y
add r4.y, r3.w, c13.z
mul r4.y, r4.y, c13.w
max r4.xy, r4.xy, c240.w
min r4.xy, r4.xy, c240.y
mul r5.w, r4.x, r4.y
mul r5.w, r5.w, c14.w
mov r5.xyz, c14.xyz
mov oD0, r5
mul oT0.xy, v2.xy, c240.z
