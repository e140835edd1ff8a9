vs_2_0
// The sky's dome vertex: the position from the eye in 1/32 units as int16 (x, y, z, 32), the gradient coordinate
// as int16 (0 at the horizon, 4096 at the zenith). The dome moves with the eye (cameraPosition, register 8) and is
// put just in front of the far plane, so that everything drawn in the frame lies before it.
// Out: t0.x the gradient coordinate from 0 to 1.
def c240, 0.03125, 0.000244140625, 0.99999, 1
dcl_position v0
dcl_texcoord0 v1
mul r0, v0, c240.x
add r0.xyz, r0, c8
mul r2, r0.x, c0
mad r2, r0.y, c1, r2
mad r2, r0.z, c2, r2
mad r2, r0.w, c3, r2
mul r2.z, r2.w, c240.z
mov oPos, r2
mul oT0, v1.x, c240.y
