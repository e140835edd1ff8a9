vs_2_0
// An outline edge's 16-byte vertex: the first end (int16 x, y, z) with the quad's corner or side as its fourth
// value, then the second end, in units of the inverse scale's x (register 13). A corner c (0 to 3) puts the vertex
// at the first end for even c, at the second for odd c, on the left of the edge for c below 2 and on the right
// otherwise; a side (+512 or -512, any value from 256 up in size) puts it at the first end, on the left for +512.
// Both ends are placed by transform 0 (registers 41 to 44) and projected by worldToProjection (registers 0 to 3);
// the vertex moves across the edge's direction on the screen by 2.5 pixels (the inverse scale's w: 1 / width).
def c240, 0.5, 1, 2, 256
def c241, 0.001953125, 5, 0.000001, 0
dcl_position v0
dcl_texcoord0 v1
mul r0.xyz, v0.xyz, c13.x
mul r1.xyz, v1.xyz, c13.x
abs r2.x, v0.w
sge r2.x, r2.x, c240.w
mul r2.y, v0.w, c240.x
frc r2.y, r2.y
add r2.y, r2.y, r2.y
sge r2.z, v0.w, c240.z
mul r2.z, r2.z, c240.z
add r2.z, c240.y, -r2.z
mul r2.w, v0.w, c241.x
add r3.x, c240.y, -r2.x
mul r3.y, r2.y, r3.x
lrp r3.z, r2.x, r2.w, r2.z
mul r4, r0.x, c41
mad r4, r0.y, c42, r4
mad r4, r0.z, c43, r4
add r4, r4, c44
mov r4.w, c240.y
mul r5, r1.x, c41
mad r5, r1.y, c42, r5
mad r5, r1.z, c43, r5
add r5, r5, c44
mov r5.w, c240.y
mul r6, r4.x, c0
mad r6, r4.y, c1, r6
mad r6, r4.z, c2, r6
add r6, r6, c3
mul r7, r5.x, c0
mad r7, r5.y, c1, r7
mad r7, r5.z, c2, r7
add r7, r7, c3
lrp r8, r3.y, r7, r6
rcp r9.x, r6.w
rcp r9.y, r7.w
mul r10.xy, r6.xy, r9.x
mul r11.xy, r7.xy, r9.y
add r11.xy, r11.xy, -r10.xy
mul r10.xy, r11.xy, r11.xy
add r10.x, r10.x, r10.y
max r10.x, r10.x, c241.z
rsq r10.x, r10.x
mul r11.xy, r11.xy, r10.x
mul r9.z, r3.z, c13.w
mul r9.z, r9.z, c241.y
mul r9.z, r9.z, r8.w
mad r8.x, -r11.y, r9.z, r8.x
mad r8.y, r11.x, r9.z, r8.y
mov oPos, r8
