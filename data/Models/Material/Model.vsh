vs_2_0
// A model's rigid vertex (24 bytes: int16 position in 1/512 units, normal bytes, colour), scaled by the instance's
// visual scale (the fourth column of transform 0, registers 41 to 44), moved by transform 0 and projected by the
// camera's worldToProjection (registers 0 to 3). The colour is lit by a fixed light from above and the south-east
// over an ambient floor, as the menu scene's models are.
def c90, 0.001953125, 0.007843137, -1.0, 1.0
def c91, 0.37, -0.37, 0.85, 0.0
def c92, 0.55, 0.55, 0.58, 0.0
def c93, 0.55, 0.55, 0.5, 1.0
dcl_position v0
dcl_normal v1
dcl_color v2
mul r0.xyz, v0, c90.x
mov r7.x, c41.w
mov r7.y, c42.w
mov r7.z, c43.w
mul r0.xyz, r0, r7
mul r1.xyz, r0.x, c41
mad r1.xyz, r0.y, c42, r1
mad r1.xyz, r0.z, c43, r1
add r1.xyz, r1, c44
mov r1.w, c90.w
mul r2, r1.x, c0
mad r2, r1.y, c1, r2
mad r2, r1.z, c2, r2
add oPos, r2, c3
mad r3.xyz, v1, c90.y, c90.z
mul r4.xyz, r3.x, c41
mad r4.xyz, r3.y, c42, r4
mad r4.xyz, r3.z, c43, r4
dp3 r5.x, r4, r4
rsq r5.x, r5.x
mul r4.xyz, r4, r5.x
dp3 r5.x, r4, c91
max r5.x, r5.x, c91.w
mad r6.xyz, r5.x, c93, c92
mov r6.w, c93.w
mul oD0, v2, r6
