/*
 * Turns a parsed glTF file into the game's mesh, picking mesh and point list and, when the options
 * ask for them, animations and an edge outline. CompileModel runs one ModelBuilder, whose stages
 * depend on each other's order: nodes are numbered first, the skin is tied to those numbers, the
 * triangle lists are read, and the output is made from them. The stages share tables indexed by
 * mesh node. Geometry stays in double precision and the game's axes until it is packed. The first
 * failure fills the error and ends the run, which can leave the output partly filled.
 */
#include "data-builder/ModelCompiler.h"

#include "graphics/EdgeMesh.h"
#include "graphics/GraphicsMesh.h"
#include "math/Exponential.h"
#include "math/Trigonometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <windows.h>

namespace DataBuilder
{
    namespace
    {
        typedef Graphics::GraphicsMesh Mesh;

        // Positions are stored in steps of 1/512, which lets a signed 16-bit word reach 32767 /
        // 512, just under 64 units.
        constexpr double ModelPositionUnits = 512.0;
        // Texture coordinates are stored in steps of 1/2048 and so reach just under 16.
        constexpr double ModelTextureUnits = 2048.0;
        // Used for both signs, so the stored range is symmetric and -32768 does not occur.
        constexpr double ModelLargestStored = 32767.0;
        // The four weights of a vertex add up to this as bytes. One such step is also the error
        // allowed in the file's weight sum.
        constexpr double ModelWeightBytes = 255.0;
        constexpr double ModelRadiansToDegrees = 57.29577951308232;
        // How far from a unit rotation and an identity a file's numbers may be for the compiler to take them as such.
        constexpr double ModelTolerance = 1.0e-4;
        // Above this cosine two rotations are blended linearly: the arc's sine would lose its precision.
        constexpr double ModelLinearBlendCosine = 0.9995;
        // Also stops ModelLevelOf from reading ever longer numbers, which keeps its integer from
        // overflowing.
        constexpr int32_t ModelMaxLevelSuffix = 15;
        constexpr const char* ModelLevelSuffix = "_lod";
        constexpr const char* ModelPickMesh = "pick";

        struct ModelVector
        {
            double x = 0.0, y = 0.0, z = 0.0;
        };

        // A quaternion with the scalar part last. The default is the identity, which the added
        // root and nodes without a bind matrix rely on.
        struct ModelRotation
        {
            double x = 0.0, y = 0.0, z = 0.0, w = 1.0;
        };

        // Rotates first and then translates. There is no scale, which is why ReadSkin refuses
        // matrices that have one.
        struct ModelPose
        {
            ModelRotation rotation;
            ModelVector translation;
        };

        ModelVector ModelCross(const ModelVector& a, const ModelVector& b)
        {
            return ModelVector{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
        }

        // Computes v + 2(w(u x v) + u x (u x v)), which holds for unit quaternions only. A quarter
        // turn about z, (0, 0, 0.7071, 0.7071), takes (1, 0, 0) to (0, 1, 0).
        ModelVector ModelRotate(const ModelRotation& q, const ModelVector& v)
        {
            const ModelVector u{q.x, q.y, q.z};
            const ModelVector c = ModelCross(u, v);
            const ModelVector cc = ModelCross(u, c);
            return ModelVector{v.x + 2.0 * (q.w * c.x + cc.x), v.y + 2.0 * (q.w * c.y + cc.y),
                               v.z + 2.0 * (q.w * c.z + cc.z)};
        }

        // b first, then a.
        ModelRotation ModelMultiply(const ModelRotation& a, const ModelRotation& b)
        {
            return ModelRotation{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                                 a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                                 a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
                                 a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
        }

        // The local transform first, then the pose.
        ModelPose ModelApply(const ModelPose& pose, const ModelPose& local)
        {
            // The local offset is given in the parent's axes, so it is turned by the parent's
            // rotation before the parent's own offset is added.
            const ModelVector turned = ModelRotate(pose.rotation, local.translation);
            return ModelPose{ModelMultiply(pose.rotation, local.rotation),
                             ModelVector{pose.translation.x + turned.x, pose.translation.y + turned.y,
                                         pose.translation.z + turned.z}};
        }

        // Applies the pose to a point. Directions must use ModelRotate instead, as they take no
        // translation.
        ModelVector ModelPoint(const ModelPose& pose, const ModelVector& v)
        {
            const ModelVector turned = ModelRotate(pose.rotation, v);
            return ModelVector{pose.translation.x + turned.x, pose.translation.y + turned.y,
                               pose.translation.z + turned.z};
        }

        // glTF's axes to the game's: x, y, z -> -x, z, y.
        ModelVector ModelAxes(double x, double y, double z) { return ModelVector{-x, z, y}; }
        // The change of axes is itself a rotation (determinant +1), so the vector part is mapped
        // like a point, w keeps its sign and triangles keep their winding. For example glTF's up,
        // (0, 1, 0), becomes (0, 0, 1).
        ModelRotation ModelAxes(const double* q) { return ModelRotation{-q[0], q[2], q[1], q[3]}; }

        // Values are narrowed to single precision only on their way to the output, so rounding
        // does not build up along the node chain.
        Math::Vector3 ModelFloats(const ModelVector& v)
        {
            return Math::Vector3(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
        }

        Math::Transform ModelFloats(const ModelPose& pose)
        {
            const ModelRotation& q = pose.rotation;
            return Math::Transform(Math::Quaternion(static_cast<float>(q.x), static_cast<float>(q.y),
                                                    static_cast<float>(q.z), static_cast<float>(q.w)),
                                   ModelFloats(pose.translation));
        }

        ModelRotation ModelNormalize(const ModelRotation& q)
        {
            const double length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
            // Written so that a NaN length is caught as well as a zero one. Both give the identity
            // instead of a division by zero.
            if (!(length > 0.0))
                return ModelRotation();
            return ModelRotation{q.x / length, q.y / length, q.z / length, q.w / length};
        }

        // The shorter arc from a to b at s, as glTF's linear interpolation of rotations gives it.
        ModelRotation ModelSlerp(const ModelRotation& a, ModelRotation b, double s)
        {
            double d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
            // A quaternion and its negative are the same rotation. Flipping b when the cosine is
            // negative makes the blend take the shorter way round.
            if (d < 0.0)
            {
                b = ModelRotation{-b.x, -b.y, -b.z, -b.w};
                d = -d;
            }
            // These plain linear weights remain in use when the two rotations nearly coincide and
            // the sine below would come close to zero.
            double wa = 1.0 - s;
            double wb = s;
            if (d < ModelLinearBlendCosine)
            {
                const double sine = std::sqrt(1.0 - d * d);
                // The angle comes from both sine and cosine, and d is not negative here, so it
                // lies between 0 and a quarter turn.
                const double angle = Math::Trigonometry::Atan2(sine, d);
                const double quarter = Math::Trigonometry::HalfPi;
                // cos(x - 90 degrees) equals sin(x), so these are the usual weights sin((1 -
                // s)angle) / sin(angle) and sin(s angle) / sin(angle). For d = 0 and s = 0.5 both
                // come to 0.7071.
                wa = Math::Trigonometry::Cos((1.0 - s) * angle - quarter) / sine;
                wb = Math::Trigonometry::Cos(s * angle - quarter) / sine;
            }
            // The linear weights give a result slightly shorter than 1, so the sum is brought back
            // to unit length.
            return ModelNormalize(ModelRotation{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z,
                                                wa * a.w + wb * b.w});
        }

        // Rounds to the nearest step, halves upwards: 1.5 at 512 units gives 768. The value must
        // have passed ModelFits, because the cast does not clamp.
        int16_t ModelQuantize(double value, double units)
        {
            return static_cast<int16_t>(std::floor(value * units + 0.5));
        }

        // A NaN compares false and so does not fit.
        bool ModelFits(double value, double units) { return std::fabs(value * units) <= ModelLargestStored; }

        // glTF's linear colour as an sRGB byte.
        uint8_t ModelColorByte(double linear)
        {
            // The input is clamped before the power is taken, so colours outside 0 to 1 end at
            // black or full brightness.
            const double clamped = std::min(1.0, std::max(0.0, linear));
            // The sRGB curve has a straight piece near black and a power piece above it. A linear
            // 0.5 encodes to about 0.735, which becomes byte 188.
            const double encoded = clamped <= 0.0031308
                                       ? 12.92 * clamped
                                       : 1.055 * Math::Exponential::Pow(static_cast<float>(clamped), 1.0f / 2.4f) - 0.055;
            // Clamped once more because the single-precision power may land slightly outside the
            // range.
            return static_cast<uint8_t>(std::floor(std::min(1.0, std::max(0.0, encoded)) * 255.0 + 0.5));
        }

        // Stores a value that is linear already, such as alpha, without the sRGB curve: 0.5 gives
        // 128.
        uint8_t ModelUnitByte(double value)
        {
            return static_cast<uint8_t>(std::floor(std::min(1.0, std::max(0.0, value)) * 255.0 + 0.5));
        }

        // A name without the ".001" an editor adds to tell copies apart.
        std::string ModelBaseName(const std::string& name)
        {
            // Only the last dot counts, and only digits may follow it: "pick.001" becomes "pick",
            // while "arm.l" and "arm." stay as they are.
            const size_t dot = name.find_last_of('.');
            if (dot == std::string::npos || dot + 1 == name.size())
                return name;
            for (size_t i = dot + 1; i < name.size(); ++i)
            {
                if (name[i] < '0' || name[i] > '9')
                    return name;
            }
            return name.substr(0, dot);
        }

        System::String ModelString(const std::string& text)
        {
            // MultiByteToWideChar treats a length of 0 as an error, so empty text is answered
            // before the call.
            if (text.empty())
                return System::String();
            // The first call only measures and the second one fills the buffer. Text that cannot
            // be converted ends up as an empty string.
            const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
            std::wstring wide(static_cast<size_t>(length > 0 ? length : 0), L'\0');
            if (length > 0)
                MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
            return System::String(wide.c_str());
        }

        std::wstring ModelWide(const std::string& text)
        {
            const System::String converted = ModelString(text);
            // A system string may hold a null pointer, from which a std::wstring must not be
            // built.
            return converted.Get() != nullptr ? std::wstring(converted.Get()) : std::wstring();
        }

        // The detail level a mesh's name gives: "_lod<n>" at its end, else 0.
        int32_t ModelLevelOf(const std::string& name)
        {
            // The copy number is removed first, so "barrel_lod2.001" still gives level 2.
            const std::string base = ModelBaseName(name);
            const size_t at = base.rfind(ModelLevelSuffix);
            // A suffix without a number, as in "barrel_lod", counts as part of the name.
            if (at == std::string::npos || at + std::strlen(ModelLevelSuffix) == base.size())
                return 0;
            int32_t level = 0;
            for (size_t i = at + std::strlen(ModelLevelSuffix); i < base.size(); ++i)
            {
                // Any character that is not a digit makes the whole suffix invalid. Once the
                // number exceeds 15, a further digit does too, so it never passes 159. "_lod16"
                // does return 16, and ReadLists refuses it.
                if (base[i] < '0' || base[i] > '9' || level > ModelMaxLevelSuffix)
                    return 0;
                level = level * 10 + (base[i] - '0');
            }
            return level;
        }

        // One vertex as the compiler keeps it until it is packed.
        struct ModelVertex
        {
            ModelVector position;
            ModelVector normal;
            double texture[2] = {0.0, 0.0};
            // White and opaque, which is what a primitive without a colour attribute keeps.
            uint8_t color[4] = {255, 255, 255, 255};  // R, G, B, A
            uint8_t joints[4] = {0, 0, 0, 0};          // mesh nodes
            // The four always add up to 255. ReadWeights restores that sum after rounding.
            uint8_t weights[4] = {255, 0, 0, 0};
        };

        // One triangle list before packing: its vertices in its node's space (skinned: the model's).
        struct ModelList
        {
            int32_t node = 0;  // the mesh node, -1 skinned
            // Index in the options' materials. It stays 0 for a picking mesh, whose materials are
            // not looked up.
            int32_t material = 0;
            std::vector<ModelVertex> vertices;
            // Counted from the list's own first vertex. The packed entry's baseVertex places them
            // in the shared buffer.
            std::vector<uint16_t> indices;
        };

        // Holds the state of one compilation. The arguments are kept by reference and must outlive
        // it, and the tables are appended to, so an object serves for one Build.
        class ModelBuilder
        {
        public:
            ModelBuilder(const GltfFile& file, const ModelOptions& options, ModelOutput& output, GltfError& error)
                : _file(file), _options(options), _output(output), _error(error)
            {
            }

            bool Build()
            {
                // The chain stops at the first stage that fails, and its order matters:
                // MakePicking, MakePoints and MakeAnimations take the name from the finished mesh,
                // and MakeEdges copies its bounds.
                return ChooseNodes() && ReadSkin() && ReadLists() && MakeMesh() && MakePicking() && MakePoints() &&
                       (!_options.animations || MakeAnimations()) && (!_options.edges || MakeEdges());
            }

        private:
            // Records where the file is at fault as a JSON pointer. It returns false, so that
            // callers can fail and leave in one statement.
            bool Fail(const std::wstring& what, const std::string& pointer)
            {
                _error = GltfError{what, pointer};
                return false;
            }

            // The scene's nodes in an order where each parent comes before its children, and node 0.
            bool ChooseNodes()
            {
                // Without a scene name in the options the file's own scene is taken. The index
                // must be valid, because it is used directly below.
                int32_t chosen = _file.scene;
                if (!_options.sceneName.empty())
                {
                    chosen = -1;
                    // The loop ends at the first match, so among scenes with the same name the
                    // earliest wins.
                    for (size_t i = 0; i < _file.scenes.size() && chosen < 0; ++i)
                    {
                        if (_file.scenes[i].name == _options.sceneName)
                            chosen = static_cast<int32_t>(i);
                    }
                    if (chosen < 0)
                        return Fail(L"the file has no scene named \"" + ModelWide(_options.sceneName) + L"\"",
                                    "/scenes");
                }
                const GltfFile::Scene& scene = _file.scenes[static_cast<size_t>(chosen)];
                // The code below reads the first root node, so an empty scene has to be turned
                // away here.
                if (scene.nodes.empty())
                    return Fail(L"the scene has no nodes", "/scenes/" + std::to_string(chosen) + "/nodes");
                _sceneName = scene.name;

                // -1 marks nodes outside the chosen scene. Later stages use it to tell them from
                // the model's own.
                _engineIndex.assign(_file.nodes.size(), -1);
                // Node 0 always has an identity pose and carries the animations' root movement.
                // The file's single root can take that place only if it has practically no
                // transform and no animated channel, otherwise a root is added above it.
                bool ownRoot = scene.nodes.size() == 1;
                if (ownRoot)
                {
                    const GltfFile::Node& root = _file.nodes[static_cast<size_t>(scene.nodes[0])];
                    for (double t : root.translation)
                        ownRoot = ownRoot && std::fabs(t) <= ModelTolerance;
                    // The absolute value is taken because w = 1 and w = -1 both mean no rotation.
                    ownRoot = ownRoot && std::fabs(root.rotation[3]) >= 1.0 - ModelTolerance;
                    for (const GltfFile::Animation& animation : _file.animations)
                    {
                        // An animated root rules itself out only when animations are to be
                        // compiled.
                        for (const GltfFile::Channel& channel : animation.channels)
                            ownRoot = ownRoot && !(_options.animations && channel.node == scene.nodes[0]);
                    }
                }
                // The lists go on the stack backwards so that they come off in file order. Roots 3
                // and 5, with 4 a child of 3, are numbered 3, 4, 5.
                std::vector<int32_t> stack(scene.nodes.rbegin(), scene.nodes.rend());
                size_t sceneNodes = 0;
                // A first walk that only counts, so that a scene that is too large is refused
                // before anything is numbered. Order does not matter here, and the added root is
                // not counted.
                for (std::vector<int32_t> walk = stack; !walk.empty();)
                {
                    const int32_t node = walk.back();
                    walk.pop_back();
                    ++sceneNodes;
                    const std::vector<int32_t>& children = _file.nodes[static_cast<size_t>(node)].children;
                    walk.insert(walk.end(), children.begin(), children.end());
                }
                if (sceneNodes > static_cast<size_t>(GltfFile::MaxNodes))
                    return Fail(L"the scene has " + std::to_wstring(sceneNodes) + L" nodes; a model has at most " +
                                    std::to_wstring(GltfFile::MaxNodes),
                                "/scenes/" + std::to_string(chosen) + "/nodes");
                // The entry -1 takes mesh node 0 and has no glTF node behind it, so each later use
                // of _order as a node index must test for it.
                if (!ownRoot)
                    _order.push_back(-1);
                while (!stack.empty())
                {
                    const int32_t node = stack.back();
                    stack.pop_back();
                    // The size before the push is the index the node is about to get, which keeps
                    // the two tables inverse to each other.
                    _engineIndex[static_cast<size_t>(node)] = static_cast<int32_t>(_order.size());
                    _order.push_back(node);
                    const std::vector<int32_t>& children = _file.nodes[static_cast<size_t>(node)].children;
                    stack.insert(stack.end(), children.rbegin(), children.rend());
                }

                _poses.assign(_order.size(), ModelPose());
                _world.assign(_order.size(), ModelPose());
                _parents.assign(_order.size(), -1);
                // Starts at 1 because node 0 keeps the identity and has no parent. Parents precede
                // children, so a parent's world pose is complete when it is needed.
                for (size_t i = 1; i < _order.size(); ++i)
                {
                    const GltfFile::Node& node = _file.nodes[static_cast<size_t>(_order[i])];
                    _poses[i].rotation = ModelAxes(node.rotation);
                    _poses[i].translation = ModelAxes(node.translation[0], node.translation[1], node.translation[2]);
                    // A root of the scene has no parent in the file. It hangs on node 0, the added
                    // root.
                    _parents[i] = node.parent >= 0 ? _engineIndex[static_cast<size_t>(node.parent)] : 0;
                    _world[i] = ModelApply(_world[static_cast<size_t>(_parents[i])], _poses[i]);
                }
                return true;
            }

            // The one skin of the scene: its joints as mesh nodes and their inverse binds.
            bool ReadSkin()
            {
                // Nodes that are not joints keep the identity.
                _inverseBinds.assign(_order.size(), ModelPose());
                for (size_t i = 0; i < _order.size(); ++i)
                {
                    if (_order[i] < 0 || _file.nodes[static_cast<size_t>(_order[i])].skin < 0)
                        continue;
                    const int32_t skin = _file.nodes[static_cast<size_t>(_order[i])].skin;
                    // Several nodes may share a skin. Only a second, different one is refused,
                    // since _jointNodes describes a single skin.
                    if (_skin >= 0 && _skin != skin)
                        return Fail(L"a model takes one skin", "/nodes/" + std::to_string(_order[i]) + "/skin");
                    _skin = skin;
                }
                // A model without a skin is valid, and _skin stays -1 for MakeMesh to see.
                if (_skin < 0)
                    return true;
                const GltfFile::Skin& skin = _file.skins[static_cast<size_t>(_skin)];
                const std::string pointer = "/skins/" + std::to_string(_skin);
                std::vector<double> matrices;
                // glTF lets a skin leave the matrices out, which means identities. The array then
                // stays empty and the loop below skips the matrix part.
                if (skin.inverseBindMatrices >= 0 &&
                    !_file.ReadFloats(skin.inverseBindMatrices, 16, matrices, _error))
                    return false;
                for (size_t j = 0; j < skin.joints.size(); ++j)
                {
                    // The joints index the file's nodes, so a joint may lie outside the chosen
                    // scene and then has no mesh node.
                    const int32_t node = _engineIndex[static_cast<size_t>(skin.joints[j])];
                    if (node < 0)
                        return Fail(L"a joint that is not a node of the scene", pointer + "/joints/" + std::to_string(j));
                    // Added before the matrix is looked at, so that entry j belongs to joint j
                    // whether or not there are matrices.
                    _jointNodes.push_back(node);
                    if (matrices.empty())
                        continue;
                    // Sixteen numbers for each joint, column by column, with the translation at 12
                    // to 14.
                    const double* m = &matrices[j * 16];
                    // Columns 0 to 2 must be an orthonormal, right-handed basis: the game's nodes do not scale.
                    const ModelVector c0{m[0], m[1], m[2]}, c1{m[4], m[5], m[6]}, c2{m[8], m[9], m[10]};
                    // Comparing this product with the third column tests that column's length, its
                    // right angles and the handedness all at once. A mirrored basis gives the
                    // opposite sign.
                    const ModelVector cross = ModelCross(c0, c1);
                    const double dot01 = c0.x * c1.x + c0.y * c1.y + c0.z * c1.z;
                    // These are squared lengths, which need no root because they are compared with
                    // 1.
                    const double length0 = c0.x * c0.x + c0.y * c0.y + c0.z * c0.z;
                    const double length1 = c1.x * c1.x + c1.y * c1.y + c1.z * c1.z;
                    if (std::fabs(length0 - 1.0) > 1.0e-3 || std::fabs(length1 - 1.0) > 1.0e-3 ||
                        std::fabs(dot01) > 1.0e-3 || std::fabs(cross.x - c2.x) > 1.0e-3 ||
                        std::fabs(cross.y - c2.y) > 1.0e-3 || std::fabs(cross.z - c2.z) > 1.0e-3)
                        return Fail(L"an inverse bind matrix that scales or mirrors",
                                    GltfFile::AccessorPointer(skin.inverseBindMatrices));
                    // The rotation of the rows r (image of x), f (image of y), u (image of z).
                    const double r00 = m[0], r01 = m[4], r02 = m[8];
                    const double r10 = m[1], r11 = m[5], r12 = m[9];
                    const double r20 = m[2], r21 = m[6], r22 = m[10];
                    double q[4];
                    // The four branches compute the same quaternion. Each divides by a component
                    // that is not small for its kind of rotation, which keeps precision.
                    const double trace = r00 + r11 + r22;
                    if (trace > 0.0)
                    {
                        // Here s is four times w. For the identity the trace is 3, s is 4, w
                        // becomes 1 and the rest 0.
                        const double s = std::sqrt(trace + 1.0) * 2.0;
                        q[3] = 0.25 * s;
                        q[0] = (r21 - r12) / s;
                        q[1] = (r02 - r20) / s;
                        q[2] = (r10 - r01) / s;
                    }
                    else if (r00 > r11 && r00 > r22)
                    {
                        // Here s is four times x. A half turn about x has the diagonal 1, -1, -1,
                        // so s is 4, x is 1 and w is 0.
                        const double s = std::sqrt(1.0 + r00 - r11 - r22) * 2.0;
                        q[3] = (r21 - r12) / s;
                        q[0] = 0.25 * s;
                        q[1] = (r01 + r10) / s;
                        q[2] = (r02 + r20) / s;
                    }
                    else if (r11 > r22)
                    {
                        const double s = std::sqrt(1.0 + r11 - r00 - r22) * 2.0;
                        q[3] = (r02 - r20) / s;
                        q[0] = (r01 + r10) / s;
                        q[1] = 0.25 * s;
                        q[2] = (r12 + r21) / s;
                    }
                    else
                    {
                        const double s = std::sqrt(1.0 + r22 - r00 - r11) * 2.0;
                        q[3] = (r10 - r01) / s;
                        q[0] = (r02 + r20) / s;
                        q[1] = (r12 + r21) / s;
                        q[2] = 0.25 * s;
                    }
                    // Stored by mesh node and not by joint, since the mesh writes an inverse bind
                    // with each node. Rotation and translation go through the same change of axes
                    // as the vertices.
                    _inverseBinds[static_cast<size_t>(node)] =
                        ModelPose{ModelNormalize(ModelAxes(q)), ModelAxes(m[12], m[13], m[14])};
                }
                return true;
            }

            bool ReadLists()
            {
                // Walks the mesh nodes and sorts their primitives into detail levels or the
                // picking mesh. A mesh used by two nodes is read twice, once for each node.
                for (size_t i = 0; i < _order.size(); ++i)
                {
                    if (_order[i] < 0)
                        continue;
                    const GltfFile::Node& node = _file.nodes[static_cast<size_t>(_order[i])];
                    if (node.mesh < 0)
                        continue;
                    const GltfFile::Mesh& mesh = _file.meshes[static_cast<size_t>(node.mesh)];
                    // The copy number is ignored, so "pick.001" adds to the picking mesh as well.
                    const bool pick = ModelBaseName(mesh.name) == ModelPickMesh;
                    const int32_t level = pick ? -1 : ModelLevelOf(mesh.name);
                    if (level >= Mesh::MaxDetailLevels)
                        return Fail(L"a mesh has at most 16 detail levels", "/meshes/" + std::to_string(node.mesh) + "/name");
                    // Levels may turn up in any order. The tables grow to the highest one seen,
                    // and holes left between are found after the loop.
                    if (level >= 0 && static_cast<size_t>(level) >= _levels.size())
                    {
                        _levels.resize(static_cast<size_t>(level) + 1);
                        _distances.resize(static_cast<size_t>(level) + 1, -1.0);
                    }
                    // A negative distance means not set yet, so the first mesh of the level that
                    // gives one decides and later ones do not change it.
                    if (level >= 0 && _distances[static_cast<size_t>(level)] < 0.0)
                        _distances[static_cast<size_t>(level)] = mesh.distance;
                    for (const GltfFile::Primitive& primitive : mesh.primitives)
                    {
                        ModelList list;
                        if (!ReadList(static_cast<int32_t>(i), node, primitive, pick, list))
                            return false;
                        (pick ? _pick : _levels[static_cast<size_t>(level)]).push_back(std::move(list));
                    }
                }
                // A scene that holds nothing but a picking mesh ends here too.
                if (_levels.empty())
                    return Fail(L"the scene shows no mesh", "/meshes");
                // Levels must be unbroken from 0. With only "_lod0" and "_lod2" meshes, level 1 is
                // reported as missing.
                for (size_t level = 0; level < _levels.size(); ++level)
                {
                    if (_levels[level].empty())
                        return Fail(L"no mesh makes detail level " + std::to_wstring(level) + L" (\"_lod" +
                                        std::to_wstring(level) + L"\")",
                                    "/meshes");
                }
                return true;
            }

            bool ReadList(int32_t engineNode, const GltfFile::Node& node, const GltfFile::Primitive& primitive,
                          bool pick, ModelList& list)
            {
                // Joints on the primitive decide this, not the skin on the node, so one mesh can
                // yield both rigid and skinned lists.
                const bool skinned = primitive.joints >= 0;
                if (skinned && node.skin < 0)
                    return Fail(L"joints on a mesh whose node has no skin", primitive.pointer + "/attributes/JOINTS_0");
                // Skinned vertices are taken to be in the model's space already, so no node is
                // attached to them.
                list.node = skinned ? -1 : engineNode;
                if (!pick)
                {
                    if (primitive.material < 0)
                        return Fail(L"a primitive without a material", primitive.pointer);
                    const std::string& name = _file.materials[static_cast<size_t>(primitive.material)];
                    auto found = std::find(_options.materials.begin(), _options.materials.end(), name);
                    if (found == _options.materials.end())
                        return Fail(L"the material \"" + ModelWide(name) + L"\" has no entry in the model's skins",
                                    "/materials/" + std::to_string(primitive.material));
                    // The position in the options' materials becomes the list's material index, so
                    // the order of that list is part of the result.
                    list.material = static_cast<int32_t>(found - _options.materials.begin());
                }

                std::vector<double> positions;
                if (!_file.ReadFloats(primitive.position, 3, positions, _error))
                    return false;
                const size_t count = positions.size() / 3;
                // The indices are stored in 16 bits, which limits how many vertices one list can
                // address.
                if (count > MaxModelListVertices)
                    return Fail(L"a list of " + std::to_wstring(count) + L" vertices, over 65,535", primitive.pointer);
                list.vertices.resize(count);
                for (size_t v = 0; v < count; ++v)
                {
                    const ModelVector p = ModelAxes(positions[v * 3], positions[v * 3 + 1], positions[v * 3 + 2]);
                    // Tested while the values are still doubles, because ModelQuantize would cast
                    // an oversized one without notice.
                    if (!ModelFits(p.x, ModelPositionUnits) || !ModelFits(p.y, ModelPositionUnits) ||
                        !ModelFits(p.z, ModelPositionUnits))
                        return Fail(L"a position more than 64 units from its node",
                                    GltfFile::AccessorPointer(primitive.position));
                    list.vertices[v].position = p;
                }

                std::vector<uint32_t> indices;
                if (primitive.indices >= 0)
                {
                    if (!_file.ReadIntegers(primitive.indices, 1, indices, _error))
                        return false;
                    // Checked in 32 bits, before the narrowing below. An index of 65539 would
                    // otherwise turn into 3 and look valid.
                    for (uint32_t index : indices)
                    {
                        if (index >= count)
                            return Fail(L"the index " + std::to_wstring(index) + L" is not below the vertex count " +
                                            std::to_wstring(count),
                                        primitive.pointer + "/indices");
                    }
                }
                else
                {
                    // A primitive without indices uses its vertices in order, so it gets the
                    // indices 0, 1, 2 and so on.
                    for (size_t v = 0; v < count; ++v)
                        indices.push_back(static_cast<uint32_t>(v));
                }
                if (indices.size() % 3 != 0)
                    return Fail(L"a triangle list whose index count is not a multiple of 3",
                                primitive.indices >= 0 ? primitive.pointer + "/indices" : primitive.pointer);
                list.indices.assign(indices.begin(), indices.end());

                if (primitive.normal >= 0)
                {
                    std::vector<double> normals;
                    if (!_file.ReadFloats(primitive.normal, 3, normals, _error))
                        return false;
                    for (size_t v = 0; v < count; ++v)
                        list.vertices[v].normal = ModelAxes(normals[v * 3], normals[v * 3 + 1], normals[v * 3 + 2]);
                }
                else
                {
                    // The faces' normals, summed at their corners.
                    for (size_t t = 0; t + 2 < list.indices.size(); t += 3)
                    {
                        const ModelVector& a = list.vertices[list.indices[t]].position;
                        const ModelVector& b = list.vertices[list.indices[t + 1]].position;
                        const ModelVector& c = list.vertices[list.indices[t + 2]].position;
                        // The product's length is twice the triangle's area and is left as it is,
                        // so large faces weigh more in the sum. Faces are smoothed together only
                        // where they share a vertex index.
                        const ModelVector n = ModelCross(ModelVector{b.x - a.x, b.y - a.y, b.z - a.z},
                                                         ModelVector{c.x - a.x, c.y - a.y, c.z - a.z});
                        for (int k = 0; k < 3; ++k)
                        {
                            ModelVector& sum = list.vertices[list.indices[t + k]].normal;
                            sum = ModelVector{sum.x + n.x, sum.y + n.y, sum.z + n.z};
                        }
                    }
                }
                for (ModelVertex& vertex : list.vertices)
                {
                    ModelVector& n = vertex.normal;
                    const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
                    // Applies to normals from the file as well as to summed ones. A vertex with no
                    // usable normal, for instance one that no triangle touches, points straight
                    // up.
                    n = length > 0.0 ? ModelVector{n.x / length, n.y / length, n.z / length} : ModelVector{0.0, 0.0, 1.0};
                }

                if (primitive.texture >= 0)
                {
                    std::vector<double> texture;
                    if (!_file.ReadFloats(primitive.texture, 2, texture, _error))
                        return false;
                    for (size_t v = 0; v < count; ++v)
                    {
                        // Checked for the same reason as the positions: 16 times 2048 would no
                        // longer fit a signed 16-bit word.
                        if (!ModelFits(texture[v * 2], ModelTextureUnits) || !ModelFits(texture[v * 2 + 1], ModelTextureUnits))
                            return Fail(L"a texture coordinate outside -16 to 16", GltfFile::AccessorPointer(primitive.texture));
                        list.vertices[v].texture[0] = texture[v * 2];
                        list.vertices[v].texture[1] = texture[v * 2 + 1];
                    }
                }
                if (primitive.color >= 0)
                {
                    const int32_t components = _file.accessors[static_cast<size_t>(primitive.color)].components;
                    std::vector<double> colors;
                    if (!_file.ReadFloats(primitive.color, components == 3 ? 3 : 4, colors, _error))
                        return false;
                    // A colour has three or four numbers per vertex, and with three the vertex is
                    // opaque. Only the colour goes through the sRGB curve, alpha does not.
                    const size_t stride = components == 3 ? 3 : 4;
                    for (size_t v = 0; v < count; ++v)
                    {
                        for (size_t c = 0; c < 3; ++c)
                            list.vertices[v].color[c] = ModelColorByte(colors[v * stride + c]);
                        list.vertices[v].color[3] = stride == 4 ? ModelUnitByte(colors[v * stride + 3]) : 255;
                    }
                }
                if (skinned)
                    return ReadWeights(primitive, list);
                return true;
            }

            bool ReadWeights(const GltfFile::Primitive& primitive, ModelList& list)
            {
                // _skin is set here: ReadList refused joints on nodes without a skin, and ReadSkin
                // recorded the skin of each node in the scene.
                const GltfFile::Skin& skin = _file.skins[static_cast<size_t>(_skin)];
                std::vector<uint32_t> joints;
                std::vector<double> weights;
                if (!_file.ReadIntegers(primitive.joints, 4, joints, _error) ||
                    !_file.ReadFloats(primitive.weights, 4, weights, _error))
                    return false;
                for (size_t v = 0; v < list.vertices.size(); ++v)
                {
                    double sum = 0.0;
                    for (size_t k = 0; k < 4; ++k)
                    {
                        // Must come before _jointNodes is indexed below, as the number is straight
                        // from the file.
                        if (joints[v * 4 + k] >= skin.joints.size())
                            return Fail(L"the joint " + std::to_wstring(joints[v * 4 + k]) + L" is outside the skin's " +
                                            std::to_wstring(skin.joints.size()) + L" joints",
                                        primitive.pointer + "/attributes/JOINTS_0");
                        if (weights[v * 4 + k] < 0.0)
                            return Fail(L"a negative weight", primitive.pointer + "/attributes/WEIGHTS_0");
                        sum += weights[v * 4 + k];
                    }
                    // This also keeps the sum well above zero, so the division below can rely on
                    // it.
                    if (std::fabs(sum - 1.0) > 1.0 / ModelWeightBytes)
                        return Fail(L"weights that do not sum to 1 within 1/255", primitive.pointer + "/attributes/WEIGHTS_0");
                    // Bytes of the normalised weights, the largest taking what rounding left over.
                    ModelVertex& vertex = list.vertices[v];
                    int32_t total = 0;
                    size_t largest = 0;
                    for (size_t k = 0; k < 4; ++k)
                    {
                        // The skin's joint number is replaced by the mesh node's. It is narrowed
                        // to a byte, and MakeMesh refuses skinned models with more nodes than
                        // MaxAnimatedNodes.
                        vertex.joints[k] = static_cast<uint8_t>(_jointNodes[joints[v * 4 + k]]);
                        vertex.weights[k] = static_cast<uint8_t>(std::floor(weights[v * 4 + k] / sum * ModelWeightBytes + 0.5));
                        total += vertex.weights[k];
                        // The comparison is strict, so of equal weights the first is the one
                        // adjusted.
                        if (weights[v * 4 + k] > weights[v * 4 + largest])
                            largest = k;
                    }
                    // Weights of 0.5 and 0.5 both round to 128, which makes 256. The first then
                    // drops to 127 and the sum is 255 again.
                    vertex.weights[largest] = static_cast<uint8_t>(vertex.weights[largest] + (255 - total));
                }
                return true;
            }

            // The vertex in the model's space at rest.
            ModelVector ModelSpace(const ModelList& list, const ModelVertex& vertex) const
            {
                return list.node < 0 ? vertex.position : ModelPoint(_world[static_cast<size_t>(list.node)], vertex.position);
            }

            bool MakeMesh()
            {
                Mesh::Node root;
                ResourceWriter::GraphicsMeshDescription& mesh = _output.mesh;
                // The scene's name stands in when the options give none. The picking mesh, points
                // and animations take over whichever is chosen.
                const std::string name = !_options.name.empty() ? _options.name : _sceneName;
                mesh.name = ModelString(name);
                const bool skinned = _skin >= 0;
                // Animations in the file do not limit the node count when they are not going to be
                // compiled.
                const bool animated = _options.animations && !_file.animations.empty();
                if ((skinned || animated) && _order.size() > static_cast<size_t>(Mesh::MaxAnimatedNodes))
                    return Fail(L"with the root the compiler adds, the model has " + std::to_wstring(_order.size()) +
                                    L" nodes; a skinned or animated model has at most 48",
                                "/nodes");
                for (size_t i = 0; i < _order.size(); ++i)
                {
                    Mesh::Node node;
                    // The added root has no name in the file and gets an empty one.
                    node.name = _order[i] >= 0 ? ModelString(_file.nodes[static_cast<size_t>(_order[i])].name) : System::String();
                    node.parent = _parents[i];
                    node.local = ModelFloats(_poses[i]);
                    node.inverseBind = ModelFloats(_inverseBinds[i]);
                    mesh.nodes.Add(node);
                }

                bool bounded = false;
                ModelVector low, high;
                for (size_t level = 0; level < _levels.size(); ++level)
                {
                    ResourceWriter::MeshLevelDescription description;
                    description.name = mesh.name;
                    // Covers both an unset distance, which is still -1, and a distance of 0.
                    description.distance = _distances[level] > 0.0 ? static_cast<float>(_distances[level])
                                                                   : Mesh::DefaultDistance;
                    // Only the first interface's block is filled while reading the lists. The
                    // others become copies of it at the end of the level.
                    ResourceWriter::MeshRendererBlock& block = description.interfaces[0];
                    for (const ModelList& list : _levels[level])
                    {
                        const bool skinnedList = list.node < 0;
                        Mesh::TriangleList entry;
                        // Rigid and skinned vertices differ in size, so each kind has its own
                        // buffers, and the base and start values below count within those.
                        Collection::Array<uint8_t>& bytes = skinnedList ? block.skinVertices : block.vertices;
                        Collection::Array<uint16_t>& indices = skinnedList ? block.skinIndices : block.indices;
                        const int32_t stride = skinnedList ? Mesh::SkinVertexBytes : Mesh::RigidVertexBytes;
                        // Taken before the list's vertices are added, so it is the number of
                        // vertices already there. The start index is read early for the same
                        // reason.
                        entry.baseVertex = bytes.GetCount() / stride;
                        entry.vertexCount = static_cast<int32_t>(list.vertices.size());
                        entry.startIndex = indices.GetCount();
                        entry.indexCount = static_cast<int32_t>(list.indices.size());
                        entry.materialIndex = list.material;
                        entry.nodeIndex = list.node;
                        for (const ModelVertex& vertex : list.vertices)
                        {
                            PackVertex(vertex, skinnedList, bytes);
                            // The bounds come from the most detailed level alone.
                            if (level == 0)
                            {
                                const ModelVector p = ModelSpace(list, vertex);
                                // The first point replaces the box instead of widening it.
                                // Otherwise the origin would always be included.
                                low = bounded ? ModelVector{std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)} : p;
                                high = bounded ? ModelVector{std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)} : p;
                                bounded = true;
                            }
                        }
                        for (uint16_t index : list.indices)
                            indices.Add(index);
                        block.lists.Add(entry);
                    }
                    // Must follow the loop over the lists, or the copies would be incomplete.
                    for (int32_t i = 1; i < Video::Device::InterfaceCount; ++i)
                        description.interfaces[i] = block;
                    mesh.levels.Add(description);
                }
                mesh.bounds = Volume::Box(ModelFloats(low), ModelFloats(high));
                return true;
            }

            void PackVertex(const ModelVertex& vertex, bool skinned, Collection::Array<uint8_t>& bytes) const
            {
                uint8_t packed[Mesh::SkinVertexBytes] = {};
                // Each coordinate is a count of 1/512 steps, and the fourth word holds the 512
                // itself. For x = 1.5 the words are 768 and 512, whose quotient is 1.5 again.
                const int16_t words[4] = {ModelQuantize(vertex.position.x, ModelPositionUnits),
                                          ModelQuantize(vertex.position.y, ModelPositionUnits),
                                          ModelQuantize(vertex.position.z, ModelPositionUnits),
                                          static_cast<int16_t>(ModelPositionUnits)};
                std::memcpy(packed, words, sizeof(words));
                // Maps -1 to 1 onto 0 to 255, cutting off the fraction: -1 gives 0, 0 gives 127
                // and 1 gives 255. Byte 11 stays zero from the initialisation.
                packed[8] = static_cast<uint8_t>((vertex.normal.x + 1.0) * 127.5);
                packed[9] = static_cast<uint8_t>((vertex.normal.y + 1.0) * 127.5);
                packed[10] = static_cast<uint8_t>((vertex.normal.z + 1.0) * 127.5);
                // The vertex keeps R, G, B, A, while the packed order is B, G, R, A.
                packed[12] = vertex.color[2];
                packed[13] = vertex.color[1];
                packed[14] = vertex.color[0];
                packed[15] = vertex.color[3];
                // A coordinate of 0.25 is stored as 512. The two words fill bytes 16 to 19.
                const int16_t texture[2] = {ModelQuantize(vertex.texture[0], ModelTextureUnits),
                                            ModelQuantize(vertex.texture[1], ModelTextureUnits)};
                std::memcpy(packed + 16, texture, sizeof(texture));
                if (skinned)
                {
                    // Joints take bytes 20 to 23 and weights 24 to 27. A rigid vertex ends before
                    // them.
                    std::memcpy(packed + 20, vertex.joints, 4);
                    std::memcpy(packed + 24, vertex.weights, 4);
                    // Each skinned vertex also carries the model's node count, which fits a byte
                    // because MakeMesh has already checked it against MaxAnimatedNodes.
                    packed[SkinVertexNodeCountByte] = static_cast<uint8_t>(_order.size());
                }
                // Exactly one stride is added, which MakeMesh depends on when it divides the byte
                // count to find the base vertex.
                for (int32_t i = 0; i < (skinned ? Mesh::SkinVertexBytes : Mesh::RigidVertexBytes); ++i)
                    bytes.Add(packed[i]);
            }

            // One sub-mesh in the model's space: the mesh "pick", or the least detailed level.
            bool MakePicking()
            {
                // ReadLists made sure that there is at least one level, so back() has something to
                // return.
                const std::vector<ModelList>& lists = !_pick.empty() ? _pick : _levels.back();
                ResourceWriter::PickingSubMeshDescription sub;
                // Taken from the finished mesh, so it is empty when the compiler added the root.
                sub.name = _output.mesh.nodes[0].name;
                // Positions and normals are shared when their single-precision values are exactly
                // equal. Vertices split only for texture or normal therefore merge into one.
                std::map<std::tuple<float, float, float>, uint16_t> vertexIndex;
                std::map<std::tuple<float, float, float>, uint16_t> normalIndex;
                // Gives the index of a value, adding it if it is new. It returns false only when a
                // new value finds the array full, so known values are still found then.
                auto add = [](std::map<std::tuple<float, float, float>, uint16_t>& index,
                              Collection::Array<Math::Vector3>& array, const Math::Vector3& v, uint16_t& out) {
                    const float* f = v.AsFloat3();
                    const auto key = std::make_tuple(f[0], f[1], f[2]);
                    auto found = index.find(key);
                    if (found != index.end())
                    {
                        out = found->second;
                        return true;
                    }
                    // Tested before adding, so that the new index always fits in 16 bits.
                    if (array.GetCount() >= Picking::PickingMesh::MaxVertexCount)
                        return false;
                    out = static_cast<uint16_t>(array.GetCount());
                    index.emplace(key, out);
                    array.Add(v);
                    return true;
                };
                bool bounded = false;
                ModelVector low, high;
                for (const ModelList& list : lists)
                {
                    for (size_t t = 0; t + 2 < list.indices.size(); t += 3)
                    {
                        ModelVector corners[3];
                        // Rigid corners are moved by their node's rest pose, so lists from
                        // different nodes meet in one space.
                        for (int k = 0; k < 3; ++k)
                            corners[k] = ModelSpace(list, list.vertices[list.indices[t + k]]);
                        ModelVector n = ModelCross(
                            ModelVector{corners[1].x - corners[0].x, corners[1].y - corners[0].y, corners[1].z - corners[0].z},
                            ModelVector{corners[2].x - corners[0].x, corners[2].y - corners[0].y, corners[2].z - corners[0].z});
                        const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
                        // A triangle without area has no normal and is left out, together with its
                        // corners. The negated test drops NaN as well.
                        if (!(length > 0.0))
                            continue;
                        n = ModelVector{n.x / length, n.y / length, n.z / length};
                        Picking::PickingMesh::Triangle triangle;
                        uint16_t normal = 0;
                        // Picking uses the flat normal of the face, so all three corners get the
                        // same index and the vertices' own normals are not used.
                        if (!add(normalIndex, sub.normals, ModelFloats(n), normal))
                            return Fail(L"the picking mesh has more than 65,536 normals", "/meshes");
                        for (int k = 0; k < 3; ++k)
                        {
                            if (!add(vertexIndex, sub.vertices, ModelFloats(corners[k]), triangle.vertices[k]))
                                return Fail(L"the picking mesh has more than 65,536 vertices", "/meshes");
                            triangle.normals[k] = normal;
                            const ModelVector& p = corners[k];
                            // Only corners of triangles that are kept widen the box.
                            low = bounded ? ModelVector{std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)} : p;
                            high = bounded ? ModelVector{std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)} : p;
                            bounded = true;
                        }
                        sub.triangles.Add(triangle);
                    }
                }
                sub.bounds = Volume::Box(ModelFloats(low), ModelFloats(high));
                _output.picking.firstText = _output.mesh.name;
                _output.picking.subMeshes.Add(sub);
                return true;
            }

            // A node becomes a point when it is a leaf of the scene without a mesh and is neither
            // node 0 nor a joint. Points come out in the file's node order.
            bool MakePoints()
            {
                std::vector<bool> joint(_order.size(), false);
                for (int32_t node : _jointNodes)
                    joint[static_cast<size_t>(node)] = true;
                _output.points.meshName = _output.mesh.name;
                for (size_t n = 0; n < _file.nodes.size(); ++n)
                {
                    const int32_t index = _engineIndex[n];
                    const GltfFile::Node& node = _file.nodes[n];
                    // An index of 0 or less covers both the root and nodes outside the scene. It
                    // is tested first because the joint table cannot be indexed with -1.
                    if (index <= 0 || node.mesh >= 0 || !node.children.empty() || joint[static_cast<size_t>(index)])
                        continue;
                    const ModelPose& world = _world[static_cast<size_t>(index)];
                    // Forward is +y in the game's axes, as it is for the root movement of the
                    // animations.
                    const ModelVector forward = ModelRotate(world.rotation, ModelVector{0.0, 1.0, 0.0});
                    Pathfinding::PointList::Point point;
                    // The copy number is removed, so points that an editor duplicated end up with
                    // the same name.
                    point.name = ModelString(ModelBaseName(node.name));
                    point.position = ModelFloats(world.translation);
                    // The heading in degrees about the vertical: forward along +y gives 0 and
                    // forward along -x gives 90.
                    point.value = static_cast<float>(Math::Trigonometry::Atan2(-forward.x, forward.y) * ModelRadiansToDegrees);
                    _output.points.points.Add(point);
                }
                return true;
            }

            // A channel's value at a time, with its sampler's interpolation; false at a sampler it cannot read.
            bool Sample(const GltfFile::Animation& animation, const GltfFile::Channel& channel, double time,
                        ModelPose& pose)
            {
                // The times and values must have been loaded by ReadSampler, as nothing is read
                // from the file here.
                const GltfFile::Sampler& sampler = animation.samplers[static_cast<size_t>(channel.sampler)];
                const std::vector<double>& times = _times[static_cast<size_t>(sampler.input)];
                const std::vector<double>& values = _values[static_cast<size_t>(sampler.output)];
                const size_t width = channel.rotation ? 4 : 3;
                size_t a = 0;
                // Finds the last key that is not later than the time. A time before the first key
                // leaves a at 0.
                while (a + 1 < times.size() && times[a + 1] <= time)
                    ++a;
                // Before the first key and from the last one on, both ends are the same key and
                // its value is held. With keys at 0, 0.5 and 1, a time of 0.75 gives the second
                // and third key and s = 0.5.
                size_t b = a + 1 < times.size() && time > times[a] ? a + 1 : a;
                double s = b != a ? (time - times[a]) / (times[b] - times[a]) : 0.0;
                // A step sampler holds the earlier key until the next one is reached.
                if (sampler.step)
                    b = a;
                const double* first = &values[a * width];
                const double* second = &values[b * width];
                if (channel.rotation)
                {
                    // The file's rotations are normalised first, since ModelSlerp takes the dot
                    // product for a cosine.
                    const ModelRotation q0 = ModelNormalize(ModelAxes(first));
                    const ModelRotation q1 = ModelNormalize(ModelAxes(second));
                    pose.rotation = b == a ? q0 : ModelSlerp(q0, q1, s);
                }
                else
                {
                    const ModelVector t0 = ModelAxes(first[0], first[1], first[2]);
                    const ModelVector t1 = ModelAxes(second[0], second[1], second[2]);
                    pose.translation = b == a ? t0
                                              : ModelVector{t0.x + (t1.x - t0.x) * s, t0.y + (t1.y - t0.y) * s,
                                                            t0.z + (t1.z - t0.z) * s};
                }
                return true;
            }

            // A sampler's times, checked once: not negative and ascending; its values as many as its times.
            bool ReadSampler(const GltfFile::Sampler& sampler, bool rotation, double& end)
            {
                // Sized once for all accessors, so the references taken below and in Sample are
                // not disturbed by later growth.
                if (_times.size() < _file.accessors.size())
                {
                    _times.resize(_file.accessors.size());
                    _values.resize(_file.accessors.size());
                }
                std::vector<double>& times = _times[static_cast<size_t>(sampler.input)];
                // An empty array means not read yet. An accessor shared by several samplers is
                // thus loaded and checked a single time.
                if (times.empty())
                {
                    if (!_file.ReadFloats(sampler.input, 1, times, _error))
                        return false;
                    for (size_t i = 0; i < times.size(); ++i)
                    {
                        // Strictly ascending times keep the difference of two neighbours, by which
                        // Sample divides, above zero. The negated comparison refuses NaN after the
                        // first key.
                        if (times[i] < 0.0 || (i > 0 && !(times[i] > times[i - 1])))
                            return Fail(L"animation times that are not ascending", GltfFile::AccessorPointer(sampler.input));
                    }
                }
                std::vector<double>& values = _values[static_cast<size_t>(sampler.output)];
                if (values.empty() && !_file.ReadFloats(sampler.output, rotation ? 4 : 3, values, _error))
                    return false;
                // Cubic spline samplers store three values per key and fail here: 10 rotation keys
                // need 40 numbers, where a spline has 120. An accessor already read with another
                // width is caught as well.
                if (values.size() != times.size() * (rotation ? 4 : 3))
                    return Fail(L"a sampler with as many values as times is read (LINEAR or STEP)",
                                GltfFile::AccessorPointer(sampler.output));
                // The end grows over all channels, so the longest one sets the animation's length.
                end = std::max(end, times.back());
                return true;
            }

            bool MakeAnimations()
            {
                const double rate = _options.rate;
                for (size_t a = 0; a < _file.animations.size(); ++a)
                {
                    const GltfFile::Animation& animation = _file.animations[a];
                    double end = 0.0;
                    std::vector<const GltfFile::Channel*> channels;
                    for (const GltfFile::Channel& channel : animation.channels)
                    {
                        // Each channel is read and counts towards the length, even if its node is
                        // not in the scene.
                        if (!ReadSampler(animation.samplers[static_cast<size_t>(channel.sampler)], channel.rotation, end))
                            return false;
                        // Leaves out nodes outside the scene and node 0, whose track is the root
                        // movement.
                        if (_engineIndex[static_cast<size_t>(channel.node)] > 0)
                            channels.push_back(&channel);
                    }
                    // Two seconds at 30 keys a second make 60 steps. A looping animation stores 60
                    // keys, as its end is its start again, and any other stores 61. The minimum of
                    // 1 gives a looping animation without length one key.
                    const int32_t steps = static_cast<int32_t>(std::floor(end * rate + 0.5));
                    const int32_t keys = animation.looping ? std::max(1, steps) : steps + 1;

                    ResourceWriter::AnimationDescription description;
                    description.name = ModelString(animation.name);
                    description.meshName = _output.mesh.name;
                    description.sourceName = ModelString(_options.file);
                    description.startFrame = 0;
                    description.endFrame = keys;
                    description.rate = static_cast<float>(rate);
                    description.looping = animation.looping;
                    description.instanced = animation.instanced;
                    description.instanceCount = animation.instanceCount;
                    description.nodeCount = static_cast<int32_t>(_order.size());
                    const int32_t loopFrame = static_cast<int32_t>(std::floor(animation.loopPoint * rate + 0.5));
                    // The loop point must be a key that exists, so the number of keys itself is
                    // already too large.
                    if (loopFrame < 0 || loopFrame >= keys)
                        return Fail(L"a loop point outside the animation", animation.pointer + "/extras/loopPoint");
                    description.loopPoint = loopFrame;

                    // Node 0 holds the root's movement per key: forward (+y) at the animation's root speed.
                    ModelPose root;
                    // The speed per second is divided into steps per key: 3 units a second at a
                    // rate of 30 is 0.1 for each key.
                    root.translation.y = animation.rootSpeed / rate;
                    std::vector<ModelPose> locals(_order.size());
                    for (int32_t k = 0; k < keys; ++k)
                    {
                        const double time = k / rate;
                        // Each key starts again from the rest poses, so a node that is only
                        // rotated by its channels keeps its rest translation.
                        for (size_t n = 0; n < _order.size(); ++n)
                            locals[n] = n == 0 ? root : _poses[n];
                        for (const GltfFile::Channel* channel : channels)
                        {
                            if (!Sample(animation, *channel, time, locals[static_cast<size_t>(_engineIndex[static_cast<size_t>(channel->node)])]))
                                return false;
                        }
                        // Keys are stored time by time with all nodes together, so node n of key k
                        // is at k * nodeCount + n.
                        for (const ModelPose& local : locals)
                            description.keys.Add(ModelFloats(local));
                    }

                    // Added even for an animation without events, so that the lists stay in step
                    // with the animations.
                    _output.eventNames.emplace_back();
                    for (size_t e = 0; e < animation.events.size(); ++e)
                    {
                        const GltfFile::Event& event = animation.events[e];
                        auto found = std::find(_options.events.begin(), _options.events.end(), event.name);
                        const std::string at = animation.pointer + "/extras/events/" + std::to_string(e);
                        if (found == _options.events.end())
                            return Fail(L"the event \"" + ModelWide(event.name) + L"\" has no <Event> in the model's source",
                                        at + "/name");
                        const int32_t frame = static_cast<int32_t>(std::floor(event.time * rate + 0.5));
                        // Unlike the loop point, an event may fall on the frame just after the
                        // last key, which is the very end of the animation.
                        if (frame < 0 || frame > keys)
                            return Fail(L"an event outside the animation", at + "/time");
                        // The file name is left empty here. The entry added to eventNames next to
                        // it, in the same order, tells which of the options' events it is.
                        description.events.Add(ResourceWriter::AnimationEventDescription{frame, System::Filename()});
                        _output.eventNames.back().push_back(static_cast<int32_t>(found - _options.events.begin()));
                    }
                    _output.animations.animations.Add(description);
                }
                // Worked out from the whole set, so it has to wait until the last animation has
                // been added.
                _output.animations.blendTable = ResourceWriter::MakeBlendTable(_output.animations);
                return true;
            }

            // The outline of level 0: its triangles as the mask, each edge of them once as a quad of four corners.
            bool MakeEdges()
            {
                typedef Graphics::EdgeMesh Edges;
                ResourceWriter::EdgeMeshDescription& edges = _output.edges;
                // Copies what MakeMesh computed, which also came from level 0 only.
                edges.bounds = _output.mesh.bounds;
                for (const ModelList& list : _levels[0])
                {
                    const bool skinned = list.node < 0;
                    Collection::Array<uint8_t>& maskBytes = skinned ? edges.skinVertices : edges.vertices;
                    Collection::Array<uint16_t>& maskIndices = skinned ? edges.skinIndices : edges.indices;
                    Collection::Array<uint8_t>& edgeBytes = skinned ? edges.edgeSkinVertices : edges.edgeVertices;
                    Collection::Array<uint16_t>& edgeIndices = skinned ? edges.edgeSkinIndices : edges.edgeIndices;
                    const int32_t maskStride = skinned ? Edges::SkinMaskVertexBytes : Edges::MaskVertexBytes;
                    const int32_t edgeStride = skinned ? Edges::SkinEdgeVertexBytes : Edges::EdgeVertexBytes;

                    Edges::TriangleList mask;
                    // Counted before this list's vertices are added, as in MakeMesh.
                    mask.baseVertex = maskBytes.GetCount() / maskStride;
                    mask.vertexCount = static_cast<int32_t>(list.vertices.size());
                    mask.startIndex = maskIndices.GetCount();
                    mask.indexCount = static_cast<int32_t>(list.indices.size());
                    mask.materialIndex = 0;
                    mask.nodeIndex = list.node;
                    std::vector<Edges::TriangleVertex> corners;
                    for (const ModelVertex& vertex : list.vertices)
                    {
                        corners.push_back(Edges::TriangleVertex(ModelFloats(vertex.position)));
                        // The bytes are copied at once, before the next push_back can move the
                        // vector's contents.
                        AddBytes(maskBytes, &corners.back(), sizeof(Edges::TriangleVertex));
                        if (skinned)
                        {
                            AddBytes(maskBytes, vertex.joints, 4);
                            AddBytes(maskBytes, vertex.weights, 4);
                        }
                    }
                    for (uint16_t index : list.indices)
                        maskIndices.Add(index);
                    edges.triangleLists.Add(mask);

                    // Each edge once, its ends in order, with the vertex each end came from.
                    std::map<std::pair<std::tuple<int16_t, int16_t, int16_t>, std::tuple<int16_t, int16_t, int16_t>>,
                             std::pair<uint16_t, uint16_t>>
                        unique;
                    for (size_t t = 0; t + 2 < list.indices.size(); t += 3)
                    {
                        for (int k = 0; k < 3; ++k)
                        {
                            uint16_t first = list.indices[t + k];
                            uint16_t second = list.indices[t + (k + 1) % 3];
                            // Neighbouring triangles run along a shared edge in opposite
                            // directions. With the ends sorted, both produce the same key.
                            if (corners[second] < corners[first])
                                std::swap(first, second);
                            const Edges::TriangleVertex& a = corners[first];
                            const Edges::TriangleVertex& b = corners[second];
                            // After the swap this is false only when both ends have the same
                            // stored position. Such an edge has no length and is dropped.
                            if (!(a < b))
                                continue;
                            // The key is the stored position, so an edge split by normals or
                            // texture is still one edge. emplace keeps the first entry, whose
                            // vertices then supply the joints and weights.
                            unique.emplace(std::make_pair(std::make_tuple(a.x, a.y, a.z), std::make_tuple(b.x, b.y, b.z)),
                                           std::make_pair(first, second));
                        }
                    }
                    // Each edge takes four vertices and the indices have 16 bits, so a limit of
                    // 65,535 vertices leaves room for 16,383 edges.
                    if (unique.size() * 4 > MaxModelListVertices)
                        return Fail(L"a list has too many edges for one outline list", "/meshes");
                    Edges::TriangleList edge;
                    edge.baseVertex = edgeBytes.GetCount() / edgeStride;
                    edge.vertexCount = static_cast<int32_t>(unique.size() * 4);
                    edge.startIndex = edgeIndices.GetCount();
                    edge.indexCount = static_cast<int32_t>(unique.size() * 6);
                    edge.materialIndex = 0;
                    edge.nodeIndex = list.node;
                    uint16_t next = 0;
                    for (const auto& entry : unique)
                    {
                        const ModelVertex& a = list.vertices[entry.second.first];
                        const ModelVertex& b = list.vertices[entry.second.second];
                        for (int corner = 0; corner < 4; ++corner)
                        {
                            // All four corners hold both ends of the edge and differ only in the
                            // corner number.
                            const Edges::EdgeVertex vertex(corners[entry.second.first], corners[entry.second.second], corner);
                            AddBytes(edgeBytes, &vertex, sizeof(vertex));
                            // Each corner carries joints and weights of both ends, 16 bytes in
                            // all, because it holds both positions.
                            if (skinned)
                            {
                                AddBytes(edgeBytes, a.joints, 4);
                                AddBytes(edgeBytes, a.weights, 4);
                                AddBytes(edgeBytes, b.joints, 4);
                                AddBytes(edgeBytes, b.weights, 4);
                            }
                        }
                        // Two triangles that share the side between corners 1 and 2. The second
                        // edge's quad uses 4, 5, 6, 6, 5, 7.
                        for (uint16_t index : {0, 1, 2, 2, 1, 3})
                            edgeIndices.Add(static_cast<uint16_t>(next + index));
                        // Cannot wrap while corners are still to come, thanks to the edge limit
                        // above.
                        next = static_cast<uint16_t>(next + 4);
                    }
                    edges.edgeLists.Add(edge);
                }
                return true;
            }

            // Copies an object's memory as it is, so the layout of the vertex structures is the
            // layout in the buffer.
            static void AddBytes(Collection::Array<uint8_t>& bytes, const void* data, size_t count)
            {
                const uint8_t* from = static_cast<const uint8_t*>(data);
                for (size_t i = 0; i < count; ++i)
                    bytes.Add(from[i]);
            }

            const GltfFile& _file;
            const ModelOptions& _options;
            ModelOutput& _output;
            GltfError& _error;

            std::string _sceneName;
            std::vector<int32_t> _order;        // mesh node -> glTF node (-1: the added root)
            std::vector<int32_t> _engineIndex;  // glTF node -> mesh node (-1: not in the scene)
            // By mesh node. Node 0 has -1, and every other parent has a smaller index than its
            // child.
            std::vector<int32_t> _parents;
            std::vector<ModelPose> _poses;  // local, the game's axes
            std::vector<ModelPose> _world;  // at rest, in the model's space
            // By mesh node, with the identity where a node is no joint or the skin has no
            // matrices.
            std::vector<ModelPose> _inverseBinds;
            int32_t _skin = -1;
            std::vector<int32_t> _jointNodes;  // skin joint -> mesh node
            std::vector<std::vector<ModelList>> _levels;
            // By detail level, with -1 until a mesh of that level gives a distance.
            std::vector<double> _distances;
            // May stay empty, in which case MakePicking falls back to the last level.
            std::vector<ModelList> _pick;
            std::vector<std::vector<double>> _times;   // by accessor
            std::vector<std::vector<double>> _values;  // by accessor
        };
    }

    // Returns false at the first failure, with error saying what and where. The output then may
    // hold the stages finished before it and must not be taken as complete.
    bool CompileModel(const GltfFile& file, const ModelOptions& options, ModelOutput& output, GltfError& error)
    {
        ModelBuilder builder(file, options, output, error);
        return builder.Build();
    }
}
