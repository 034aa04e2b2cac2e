#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "SkillArena.h"
#include "engine/core/Scene.h"
#include "engine/physics/Rigidbody.h"
#include "game/arena/PlankGenerator.h"
#include "game/arena/TeamSetter.h"
#include "game/skills/Boomrang.h"
#include "game/skills/SO_Skill.h"
#include "game/skills/Skill_Boomrang.h"
#include "game/skills/Skill_BuildGenerator.h"
#include "game/skills/Skill_Convert.h"
#include "game/skills/Skill_Dash.h"
#include "game/skills/Skill_Duplicate.h"
#include "game/skills/Skill_Jump.h"
#include "game/skills/Skill_Magnet.h"
#include "game/skills/Skill_PushPull.h"
#include "support/TraceCapture.h"

using namespace game;
using engine::Quaternion;
using engine::Vector3;
using skilltest::SkillArena;

namespace {

float FlatDistance(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

TEST_F(SkillArena, EveryShippedSkillTemplateIsItsOwnSkillClass) {
    const std::pair<SkillID, std::string> kinds[] = {
        {SkillID::Dash, "Skill_Dash"},           {SkillID::Jump, "Skill_Jump"},
        {SkillID::Magnet, "Skill_Magnet"},       {SkillID::PushPull, "Skill_PushPull"},
        {SkillID::Convert, "Skill_Convert"},     {SkillID::Duplicate, "Skill_Duplicate"},
        {SkillID::BuildGenerator, "Skill_BuildGenerator"}, {SkillID::FireballBoomrang, "Skill_Boomrang"},
    };
    for (const auto& [id, type] : kinds) {
        SO_Skill* so = ManagerSkillData::GetSkillSO(id);
        ASSERT_NE(so, nullptr) << type;
        Skill* proto = so->SkillTemplate(resources.get());
        ASSERT_NE(proto, nullptr) << type;
        EXPECT_EQ(proto->typeName(), type);
        EXPECT_FALSE(proto->sound.empty()) << type;
        EXPECT_TRUE(resources->Exists("Sounds/Effects/" + proto->sound, ".wav")) << proto->sound;
    }
    auto* gen = dynamic_cast<Skill_BuildGenerator*>(ManagerSkillData::GetSkillSO(SkillID::BuildGenerator)->SkillTemplate(resources.get()));
    ASSERT_TRUE(gen && gen->_buildingTemplate);
    EXPECT_NE(gen->_buildingTemplate->GetComponent<TeamSetter>(), nullptr);
    auto* boom = dynamic_cast<Skill_Boomrang*>(ManagerSkillData::GetSkillSO(SkillID::FireballBoomrang)->SkillTemplate(resources.get()));
    ASSERT_TRUE(boom && boom->boomrangTemplate);
    for (auto& l : log.lines) EXPECT_NE(l.level, engine::LogLevel::Error) << l.text;
}

}  // namespace
